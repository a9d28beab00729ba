// The labelled edit through real key and mouse events.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDialog>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "TestSupport.h"
#include "controls/CComboBoxSelect.h"
#include "controls/CCustomEditDropDate.h"
#include "controls/CEdit.h"
#include "controls/CEditInput.h"
#include "controls/CMsgDlg.h"

namespace tw::controls {
namespace {

class EditWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApp();
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 200);
        edit_ = new TCEdit(window_.get());
        edit_->setGeometry(120, 40, 150, 19);
        other_ = new TCEdit(window_.get());
        other_->setGeometry(120, 100, 150, 19);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        Focus(edit_);
    }
    void TearDown() override { window_.reset(); }

    static void Focus(QWidget* w, int line = __builtin_LINE()) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(w->hasFocus()) << "called from line " << line;
    }
    // Leaves the field the way Tab does.
    void Leave() {
        other_->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Presses `key` in the edit; if a drop-down opens, `inPicker` runs on it. Returns whether a
    // picker was open.
    bool PressWithPicker(int key, const std::function<void(TCEditDateSelectForm*)>& inPicker) {
        return WithPicker([this, key] { QTest::keyClick(edit_, static_cast<Qt::Key>(key)); },
                          inPicker);
    }
    // Runs `trigger`; if a drop-down opens meanwhile, `inPicker` runs on it.
    bool WithPicker(const std::function<void()>& trigger,
                    const std::function<void(TCEditDateSelectForm*)>& inPicker) {
        bool opened = false;
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* picker = qobject_cast<TCEditDateSelectForm*>(TCDropDownForm::Current());
            if (!picker || opened) return;
            opened = true;
            timer.stop();
            inPicker(picker);
        });
        // A safety net so a failing test cannot hang in the picker's loop.
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] {
            if (TCDropDownForm::Current()) TCDropDownForm::Current()->SetModalResult(2);
        });
        safety.start(5000);
        timer.start();
        trigger();
        QTest::qWait(20);
        return opened;
    }

    test::ClockAndFormat clock_{test::GermanFormat()};
    std::unique_ptr<QWidget> window_;
    TCEdit* edit_ = nullptr;
    TCEdit* other_ = nullptr;
};

TEST_F(EditWidgetTest, TypingIntoDateTimeAndNumericFields) {
    const struct {
        TCEditType style;
        const char* mask;
        const char* keys;
        const char* expected;
    } cases[] = {
        {ceDate, "", "120320245", "12.03.2024"},
        {ceDate, "", "1.2", "01.2"},  // the separator as shown moves on to the month
        {ceDate, "", "t", "15.03.2024"},
        {ceDate, "", "y", "14.03.2024"},
        {ceTime, "", "08305", "08:30"},
        {ceTime, "", "n", "10:20"},
        {ceTime, "", "x", ""},
        {ceNumeric, "999", "-123", "-12"},
        {ceNumeric, "9999,99", "12345,6", "1234,56"},
        {ceNormal, "999", "abc1234", "abc1234"},  // the mask means nothing to ceNormal
        {ceBoolean, "", "jn", "J"},
        {ceSex, "", "w", "W"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        edit_->SetStyle(c.style);
        edit_->cEditStyle().KeyMask = QString::fromUtf8(c.mask);
        edit_->clear();
        QTest::keyClicks(edit_, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit_->text().toStdString(), c.expected);
    }
}

TEST_F(EditWidgetTest, EnterAndEscapeNeverReachTheTextButReachTheHandlers) {
    std::vector<int> downs;
    std::vector<QChar> presses;
    edit_->OnKeyDown = [&](TCEdit*, int& key, Qt::KeyboardModifiers) { downs.push_back(key); };
    edit_->OnKeyPress = [&](TCEdit*, QChar& ch) { presses.push_back(ch); };
    for (TCEditType style : {ceNormal, ceDate, ceNumeric}) {
        edit_->SetStyle(style);
        edit_->setText("12");
        edit_->end(false);
        downs.clear();
        presses.clear();
        QTest::keyClick(edit_, Qt::Key_Return);
        QTest::keyClick(edit_, Qt::Key_Escape);
        EXPECT_EQ(edit_->text(), "12");
        EXPECT_EQ(downs, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape}));
        EXPECT_EQ(presses, (std::vector<QChar>{QChar(13), QChar(27)}));
    }
}

TEST_F(EditWidgetTest, EnterInAFieldStillPressesTheDialogsDefaultButton) {
    QDialog dialog;
    auto* field = new TCEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->move(0, 40);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTest::keyClicks(field, "ab");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(field->text(), "ab");
}

// A screen reader reads an edit by its caption: the label is tied to it.
TEST_F(EditWidgetTest, TheCaptionNamesTheEditForAssistiveTechnology) {
    ASSERT_NE(edit_->cLabel(), nullptr);
    edit_->cLabel()->SetCaption(QStringLiteral("Serial &ID"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(edit_);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Serial ID"));
}

// The picker runs a loop of its own: when the edit, or the whole window with the picker, goes
// while it is open, nothing uses what is gone (the sanitizer build would see it).
TEST_F(EditWidgetTest, ThePickerOutlivesNeitherItsEditNorItsWindow) {
    edit_->SetStyle(ceDate);
    edit_->setText(QStringLiteral("15.03.2024"));
    int afterSelect = 0;
    edit_->OnAfterSelect = [&](TCEdit*) { ++afterSelect; };
    // The edit goes, and the picker, its child, with it: no date can be chosen any more.
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        const QPointer<TCEditDateSelectForm> open(picker);
        delete edit_;
        edit_ = nullptr;
        EXPECT_TRUE(open.isNull());
        if (open) open->SetModalResult(TCDropDownForm::OK);
    }));
    EXPECT_EQ(afterSelect, 0);

    // The whole window goes with the picker open.
    edit_ = new TCEdit(window_.get());
    edit_->setGeometry(120, 40, 150, 19);
    edit_->SetStyle(ceDate);
    edit_->show();
    Focus(edit_);
    QPointer<TCEditDateSelectForm> opened;
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        opened = picker;
        window_.reset();
        edit_ = nullptr;
    }));
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(TCDropDownForm::Current(), nullptr);
}

// The three pop-ups of a field: the date picker and the list drop down under it, the step input
// lies over it. Each is a Qt pop-up window whose parent is the field.
struct PopUpCase {
    const char* name;
    TCEditType style;
    const char* start;
    std::function<void(TCEdit*)> open;
    std::function<QWidget*()> current;  // the pop-up while it is open
    bool belowTheField;
};

const PopUpCase kPopUps[] = {
    {"date picker", ceDate, "15.03.2024", [](TCEdit* e) { QTest::keyClick(e, Qt::Key_F4); },
     [] { return static_cast<QWidget*>(TCDropDownForm::Current()); }, true},
    {"list", ceBoolean, "J", [](TCEdit* e) { QTest::keyClick(e, Qt::Key_Down); },
     [] { return static_cast<QWidget*>(TCDropDownForm::Current()); }, true},
    {"step input", ceDate, "15.03.2024",
     [](TCEdit* e) {
         e->end(false);
         QTest::keyClicks(e, "+");
     },
     [] { return static_cast<QWidget*>(TInputForm::Current()); }, false},
};

// Opens the case's pop-up on `edit` and runs `inPopUp` on it once it is shown; returns whether
// it opened. A pop-up still open after five seconds is closed so that no test hangs.
bool WhilePopUpOpen(const PopUpCase& c, TCEdit* edit,
                    const std::function<void(QWidget*)>& inPopUp) {
    bool opened = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* popUp = c.current();
        if (!popUp || !popUp->isVisible() || opened) return;
        opened = true;
        timer.stop();
        inPopUp(popUp);
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        if (QWidget* popUp = c.current()) popUp->close();
    });
    safety.start(5000);
    timer.start();
    c.open(edit);
    QTest::qWait(20);
    return opened;
}

TEST_F(EditWidgetTest, PopUpsArePopUpWindowsOfTheFieldClosedByEscape) {
    for (const PopUpCase& c : kPopUps) {
        SCOPED_TRACE(c.name);
        edit_->SetStyle(c.style);
        edit_->setText(QString::fromUtf8(c.start));
        clock_.AdvanceTicks(1000);
        const QRect field(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
        EXPECT_TRUE(WhilePopUpOpen(c, edit_, [&](QWidget* popUp) {
            EXPECT_EQ(popUp->windowType(), Qt::Popup);
            EXPECT_EQ(popUp->parentWidget(), edit_);
            EXPECT_EQ(QApplication::activePopupWidget(), popUp);
            const QRect placed = popUp->frameGeometry();
            if (c.belowTheField) {
                // Its top on the field's bottom frame line or right under it, its left edge
                // within the field's left frame.
                EXPECT_GE(placed.top(), field.bottom() - 2);
                EXPECT_LE(placed.top(), field.bottom() + 1);
                EXPECT_GE(placed.left(), field.left());
                EXPECT_LE(placed.left(), field.left() + 2);
            } else {
                EXPECT_TRUE(field.contains(placed.topLeft()));
                EXPECT_LE(placed.bottom(), field.bottom() + 3);
            }
            QWidget* keys = popUp->focusWidget() ? popUp->focusWidget() : popUp;
            QTest::keyClick(keys, Qt::Key_Escape);
            EXPECT_FALSE(popUp->isVisible());
        }));
        QApplication::processEvents();
        EXPECT_EQ(c.current(), nullptr);
        EXPECT_EQ(edit_->text().toStdString(), c.start);
    }
}

TEST_F(EditWidgetTest, APressOutsideAPopUpClosesItAndKeepsTheFieldsValue) {
    for (const PopUpCase& c : kPopUps) {
        SCOPED_TRACE(c.name);
        edit_->SetStyle(c.style);
        edit_->setText(QString::fromUtf8(c.start));
        Focus(edit_);
        clock_.AdvanceTicks(1000);
        bool closed = false;
        EXPECT_TRUE(WhilePopUpOpen(c, edit_, [&](QWidget* popUp) {
            // A press through the window system on the field's window, left of the field and
            // clear of the pop-up.
            const QPoint outside(20, 180);
            ASSERT_FALSE(popUp->frameGeometry().contains(window_->mapToGlobal(outside)));
            QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, outside);
            closed = !popUp->isVisible();
            QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, outside);
        }));
        EXPECT_TRUE(closed);
        QApplication::processEvents();
        EXPECT_EQ(c.current(), nullptr);
        EXPECT_EQ(edit_->text().toStdString(), c.start);
    }
}

// A field near the bottom-right corner of the screen: each pop-up stays on the screen (the
// drop-downs open above the field and shifted left).
TEST_F(EditWidgetTest, PopUpsStayOnTheScreenNearItsCorner) {
    const QRect screen = window_->screen()->geometry();
    // The field's bottom-right corner about 10 pixels inside the screen's, whatever frame the
    // window system puts around the window.
    const QRect field(edit_->mapToGlobal(QPoint(0, 0)), edit_->size());
    window_->move(window_->pos() + screen.bottomRight() - QPoint(11, 12) - field.bottomRight());
    QTest::qWait(100);
    ASSERT_TRUE(screen.contains(QRect(edit_->mapToGlobal(QPoint(0, 0)), edit_->size())));
    for (const PopUpCase& c : kPopUps) {
        SCOPED_TRACE(c.name);
        edit_->SetStyle(c.style);
        edit_->setText(QString::fromUtf8(c.start));
        Focus(edit_);
        clock_.AdvanceTicks(1000);
        EXPECT_TRUE(WhilePopUpOpen(c, edit_, [&](QWidget* popUp) {
            EXPECT_TRUE(screen.contains(popUp->frameGeometry()))
                << popUp->frameGeometry().x() << "," << popUp->frameGeometry().y() << " "
                << popUp->width() << "x" << popUp->height();
            popUp->close();
        }));
        QApplication::processEvents();
        EXPECT_EQ(c.current(), nullptr);
    }
}

// The pop-ups run a loop of their own and are children of the field: when the field goes while
// one is open, the pop-up goes with it and nothing uses either after the loop.
TEST_F(EditWidgetTest, DeletingTheFieldWhileAPopUpIsOpenClosesIt) {
    for (const PopUpCase& c : kPopUps) {
        SCOPED_TRACE(c.name);
        auto* field = new TCEdit(window_.get());
        field->setGeometry(120, 70, 150, 19);
        field->SetStyle(c.style);
        field->setText(QString::fromUtf8(c.start));
        field->show();
        Focus(field);
        clock_.AdvanceTicks(1000);
        QPointer<QWidget> opened;
        EXPECT_TRUE(WhilePopUpOpen(c, field, [&](QWidget* popUp) {
            opened = popUp;
            delete field;
        }));
        EXPECT_TRUE(opened.isNull());
        EXPECT_EQ(c.current(), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(EditWidgetTest, LeavingADateFieldCompletesTheYearOrWarns) {
    std::vector<MsgDlgRequest> messages;
    ScopedMsgDlgHandler capture([&](const MsgDlgRequest& r) {
        messages.push_back(r);
        return int16_t{mrOk};
    });
    std::vector<std::string> events;
    edit_->OnExit = [&](TCEdit*) { events.push_back("exit"); };
    edit_->OnChanged = [&](TCEdit*) { events.push_back("changed"); };
    edit_->SetStyle(ceDate);

    QTest::keyClicks(edit_, "123");  // 12.3
    ASSERT_EQ(edit_->text(), "12.3");
    Leave();
    EXPECT_EQ(edit_->text(), "12.03.2024");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"exit", "changed"}));

    events.clear();
    Focus(edit_);
    edit_->setText("31.02.2024");
    Leave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Invalid date format.");
    EXPECT_EQ(messages[0].kind, mtWarning);
    EXPECT_EQ(messages[0].buttons, kMbOKOnly);
    EXPECT_EQ(edit_->text(), "31.02.2024");
    EXPECT_EQ(events, (std::vector<std::string>{"exit", "changed"}));
    QApplication::processEvents();
    EXPECT_TRUE(edit_->hasFocus());  // back on the field

    // Leaving without a change fires no OnChanged.
    edit_->setText("01.01.2024");
    Leave();
    events.clear();
    Focus(edit_);
    Leave();
    EXPECT_EQ(events, (std::vector<std::string>{"exit"}));
}

TEST_F(EditWidgetTest, LeavingANumericFieldFormatsDecimalsAndClearsTheMaximumLength) {
    edit_->SetStyle(ceNumeric);
    edit_->cEditStyle().KeyMask = "9999,99";
    QTest::keyClicks(edit_, "12345");
    Leave();
    EXPECT_EQ(edit_->text(), "1234,50");
    Focus(edit_);
    edit_->clear();
    Leave();
    EXPECT_EQ(edit_->text(), "0,00");

    other_->setMaxLength(3);
    Focus(other_);
    QTest::keyClicks(other_, "abcdef");
    EXPECT_EQ(other_->text(), "abc");
    Focus(edit_);
    Focus(other_);
    other_->end(false);
    QTest::keyClicks(other_, "def");
    EXPECT_EQ(other_->text(), "abcdef");
}

TEST_F(EditWidgetTest, EnteringSelectsAllSoTheFirstDigitReplaces) {
    other_->SetStyle(ceNumeric);
    other_->cEditStyle().KeyMask = "999";
    other_->setText("160");
    Focus(other_);
    QTest::keyClick(other_, Qt::Key_7);
    EXPECT_EQ(other_->text(), "7");
    Leave();  // no decimals in the mask: not reformatted
    EXPECT_EQ(other_->text(), "7");
}

TEST_F(EditWidgetTest, PickerOpensWithF4AndClosesWithEnterOrEscape) {
    edit_->SetStyle(ceDate);
    int afterSelect = 0;
    edit_->OnAfterSelect = [&](TCEdit*) { ++afterSelect; };
    edit_->setText("31.01.2024");

    // Escape: nothing changes.
    QDate shown;
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        shown = picker->HCalendar1()->SelectedDate();
        QTest::keyClick(picker->HCalendar1()->Grid(), Qt::Key_Escape);
    }));
    EXPECT_EQ(shown, QDate(2024, 1, 31));
    EXPECT_EQ(edit_->text(), "31.01.2024");
    EXPECT_EQ(afterSelect, 0);
    EXPECT_NE(LastCancelledDropDown(), 0);

    // Next-month button, then next-year button, then Enter.
    clock_.AdvanceTicks(1000);
    QDate afterMonth;
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        QTest::mouseClick(picker->CButton4(), Qt::LeftButton);
        afterMonth = picker->HCalendar1()->SelectedDate();
        QTest::mouseClick(picker->CButton2(), Qt::LeftButton);
        QTest::keyClick(picker->HCalendar1()->Grid(), Qt::Key_Return);
    }));
    EXPECT_EQ(afterMonth, QDate(2024, 2, 29));
    EXPECT_EQ(edit_->text(), "01.02.2025");
    EXPECT_EQ(afterSelect, 1);

    // An empty field opens on today.
    edit_->clear();
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        QTest::keyClick(picker->HCalendar1()->Grid(), Qt::Key_Enter);
    }));
    EXPECT_EQ(edit_->text(), "15.03.2024");
}

TEST_F(EditWidgetTest, CalendarKeysStepMonthsAndYears) {
    edit_->SetStyle(ceDate);
    edit_->setText("15.03.2024");
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        TCDateGrid* grid = picker->HCalendar1()->Grid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellRect(2, 3).center());  // 20 March
        EXPECT_EQ(picker->HCalendar1()->SelectedDate(), QDate(2024, 3, 20));
        // The month step starts from the shown date (15th), not from the clicked day; the
        // grid's own Page Down then finds an empty cell in the last row and stays.
        QTest::keyClick(grid, Qt::Key_PageDown);
        EXPECT_EQ(picker->HCalendar1()->ShowDate(), QDate(2024, 4, 15));
        EXPECT_EQ(picker->HCalendar1()->SelectedDate(), QDate(2024, 4, 15));
        QTest::keyClick(grid, Qt::Key_Left);  // 15 April 2024 is a Monday: first column
        EXPECT_EQ(picker->HCalendar1()->SelectedDate(), QDate(2024, 4, 15));
        QTest::keyClick(grid, Qt::Key_Up);
        EXPECT_EQ(picker->HCalendar1()->SelectedDate(), QDate(2024, 4, 8));
        QTest::keyClick(grid, Qt::Key_End);  // previous year, then the last column
        EXPECT_EQ(picker->HCalendar1()->ShowDate(), QDate(2023, 4, 1));
        EXPECT_EQ(picker->HCalendar1()->SelectedDate(), QDate(2023, 4, 2));
        QTest::keyClick(grid, Qt::Key_G);  // yesterday, and confirmed
    }));
    EXPECT_EQ(edit_->text(), "14.03.2024");
}

TEST_F(EditWidgetTest, ReopeningWithin200msOfACancelIsRefused) {
    edit_->SetStyle(ceDate);
    int dropDowns = 0;
    edit_->OnDropDown = [&](TCEdit*) { ++dropDowns; };
    const auto escape = [](TCEditDateSelectForm* picker) {
        QTest::keyClick(picker->HCalendar1()->Grid(), Qt::Key_Escape);
    };
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, escape));
    clock_.AdvanceTicks(199);
    EXPECT_FALSE(PressWithPicker(Qt::Key_F4, escape));
    EXPECT_TRUE(edit_->hasFocus());
    clock_.AdvanceTicks(1);
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, escape));
    EXPECT_EQ(dropDowns, 2);
}

TEST_F(EditWidgetTest, PickerClosesWhenTheApplicationIsNoLongerActive) {
    edit_->SetStyle(ceDate);
    edit_->setText("15.03.2024");
    EXPECT_TRUE(PressWithPicker(Qt::Key_Down, [&](TCEditDateSelectForm*) {
        clock_.SetApplicationActive(false);  // the 100 ms timer notices it
    }));
    EXPECT_EQ(edit_->text(), "15.03.2024");
    EXPECT_NE(LastCancelledDropDown(), 0);
}

TEST_F(EditWidgetTest, ClickingTheButtonWhileThePickerIsOpenClosesItWithoutReopening) {
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        // There a pop-up never becomes the focus window this test leaves; the press on the
        // drop button through the window system is the next test.
        GTEST_SKIP() << "Windows shows pop-ups without giving them the focus";
    }
    edit_->SetStyle(ceDate);
    edit_->setText("15.03.2024");
    int dropDowns = 0;
    edit_->OnDropDown = [&](TCEdit*) { ++dropDowns; };
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm* picker) {
        // The click outside deactivates the picker, then reaches the field's button.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == picker->windowHandle(); }));
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QGuiApplication::focusWindow() == window_->windowHandle(); }));
        EXPECT_EQ(picker->ModalResult(), TCDropDownForm::Cancel);
        QTest::mouseClick(edit_, Qt::LeftButton, {}, QPoint(edit_->width() - 4, 9));
    }));
    QApplication::processEvents();
    EXPECT_EQ(TCDropDownForm::Current(), nullptr);
    EXPECT_EQ(dropDowns, 1);
    EXPECT_EQ(edit_->text(), "15.03.2024");
}

// The same through the window system: Qt closes the pop-up on the press; the press is not
// handed on to the button, which would open the picker again.
TEST_F(EditWidgetTest, PressingTheDropButtonWhileThePickerIsOpenClosesItWithoutReopening) {
    edit_->SetStyle(ceDate);
    edit_->setText("15.03.2024");
    int dropDowns = 0;
    edit_->OnDropDown = [&](TCEdit*) { ++dropDowns; };
    EXPECT_TRUE(PressWithPicker(Qt::Key_F4, [&](TCEditDateSelectForm*) {
        const QPoint button = edit_->mapTo(window_.get(), QPoint(edit_->width() - 4, 9));
        QTest::mousePress(window_->windowHandle(), Qt::LeftButton, {}, button);
        QTest::mouseRelease(window_->windowHandle(), Qt::LeftButton, {}, button);
    }));
    QTest::qWait(50);
    EXPECT_EQ(TCDropDownForm::Current(), nullptr);
    EXPECT_EQ(dropDowns, 1);
    EXPECT_EQ(edit_->text(), "15.03.2024");
}

TEST_F(EditWidgetTest, TheDropButtonOpensThePicker) {
    edit_->SetStyle(ceDate);
    int dropDowns = 0;
    edit_->OnDropDown = [&](TCEdit*) { ++dropDowns; };
    // A press in the text area does not open it; one on the button does.
    QTest::mouseClick(edit_, Qt::LeftButton, {}, QPoint(20, 9));
    QTest::qWait(20);
    EXPECT_EQ(dropDowns, 0);
    EXPECT_TRUE(WithPicker(
        [&] { QTest::mouseClick(edit_, Qt::LeftButton, {}, QPoint(edit_->width() - 4, 9)); },
        [](TCEditDateSelectForm* picker) { picker->SetModalResult(TCDropDownForm::Cancel); }));
    EXPECT_EQ(dropDowns, 1);
}

TEST_F(EditWidgetTest, UpInANormalFieldFiresTheDropDownEventsAndReachesOnKeyDown) {
    std::vector<std::string> events;
    edit_->OnBeforeDropDown = [&](bool&, TCEdit*) { events.push_back("before"); };
    edit_->OnDropDown = [&](TCEdit*) { events.push_back("drop"); };
    edit_->OnAfterDropDown = [&](TCEdit*) { events.push_back("after"); };
    edit_->OnKeyDown = [&](TCEdit*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Up) events.push_back("keydown");
    };
    QTest::keyClick(edit_, Qt::Key_Up);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "drop", "after", "keydown"}));

    // A veto stops before OnDropDown.
    events.clear();
    edit_->OnBeforeDropDown = [&](bool& can, TCEdit*) {
        events.push_back("before");
        can = false;
    };
    QTest::keyClick(edit_, Qt::Key_F4);
    EXPECT_EQ(events, (std::vector<std::string>{"before"}));
}

// Types `keys` into the step input once it is open.
void TypeIntoStepInput(const QString& keys, bool escapeFirst = false) {
    QTimer::singleShot(0, [keys, escapeFirst] {
        TInputForm* form = TInputForm::Current();
        if (!form) return;
        if (escapeFirst) {
            QTest::keyClicks(form->InputEdit(), keys);
            QTest::keyClick(form->InputEdit(), Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(form->InputEdit(), keys);
        if (form->isVisible()) form->reject();  // a unit letter alone may not close it
    });
}

TEST_F(EditWidgetTest, StepInputMovesDatesAndTimes) {
    const struct {
        TCEditType style;
        const char* start;
        const char* sign;
        const char* keys;
        bool escape;
        const char* expected;
    } cases[] = {
        {ceDate, "15.03.2024", "+", "2w", false, "29.03.2024"},
        {ceDate, "15.03.2024", "-", "1m", false, "15.02.2024"},
        {ceDate, "31.03.2024", "-", "1M", false, "29.02.2024"},
        {ceDate, "15.03.2024", "+", "W", false, "15.03.2024"},  // a letter alone: nothing
        {ceDate, "15.03.2024", "+", "1x\b\r2d", false,
         "27.03.2024"},                                        // x, Backspace, Enter dropped
        {ceDate, "15.03.2024", "+", "3", true, "15.03.2024"},  // Escape cancels
        {ceTime, "23:50", "+", "15m", false, "00:05:00"},
        {ceTime, "08:30", "-", "2s", false, "06:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + c.sign + c.keys);
        edit_->SetStyle(c.style);
        edit_->setText(QString::fromUtf8(c.start));
        edit_->end(false);
        TypeIntoStepInput(QString::fromUtf8(c.keys), c.escape);
        QTest::keyClicks(edit_, QString::fromUtf8(c.sign));
        QApplication::processEvents();
        EXPECT_EQ(TInputForm::Current(), nullptr);
        EXPECT_EQ(edit_->text().toStdString(), c.expected);
    }
}

TEST_F(EditWidgetTest, DoubleClickPutsTodayOrTheCurrentTime) {
    edit_->SetStyle(ceDate);
    QTest::mouseDClick(edit_, Qt::LeftButton, {}, QPoint(20, 9));
    EXPECT_EQ(edit_->text(), "15.03.2024");
    edit_->SetStyle(ceTime);
    QTest::mouseDClick(edit_, Qt::LeftButton, {}, QPoint(20, 9));
    EXPECT_EQ(edit_->text(), "10:20");
}

TEST_F(EditWidgetTest, StyleDecidesTheDropButton) {
    EXPECT_FALSE(edit_->ShowDropButton());
    edit_->SetStyle(ceDate);
    EXPECT_TRUE(edit_->ShowDropButton());
    edit_->SetStyle(ceNumeric);
    EXPECT_FALSE(edit_->ShowDropButton());
    edit_->SetStyle(ceCombobox);
    EXPECT_TRUE(edit_->ShowDropButton());
}

TEST_F(EditWidgetTest, PasswordCharacterHidesTheText) {
    edit_->SetPasswordChar(QChar(u'#'));
    QTest::keyClicks(edit_, "secret");
    EXPECT_EQ(edit_->text(), "secret");
    EXPECT_EQ(edit_->displayText(), "######");
    edit_->SetPasswordChar(QChar());
    EXPECT_EQ(edit_->displayText(), "secret");
}

TEST_F(EditWidgetTest, IntegerAccessors) {
    edit_->SetAsInteger(-42);
    EXPECT_EQ(edit_->text(), "-42");
    EXPECT_EQ(edit_->GetAsInteger(), -42);
    edit_->setText("$FF");
    EXPECT_EQ(edit_->GetAsInteger(), 255);
    edit_->setText("12x");
    EXPECT_EQ(edit_->GetAsInteger(), 0);
}

TEST_F(EditWidgetTest, LabelFollowsTheEditAndStaysHiddenAfterHide) {
    TCBoundLabel* label = edit_->cLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget(), window_.get());
    label->SetWidth(100);
    EXPECT_EQ(label->geometry(), QRect(20, 40, 100, 19));  // left of the edit
    edit_->SetLabelPosition(clpAbove);
    EXPECT_EQ(label->geometry(), QRect(120, 21, 150, 19));
    edit_->move(130, 60);
    EXPECT_EQ(label->geometry(), QRect(130, 41, 150, 19));

    edit_->SetLabelPosition(clpHide);
    EXPECT_FALSE(label->isVisible());
    edit_->SetLabelPosition(clpAbove);
    EXPECT_FALSE(label->isVisible());
    edit_->setVisible(false);
    edit_->setVisible(true);
    EXPECT_TRUE(label->isVisible());
}

TEST_F(EditWidgetTest, BooleanFieldDropsDownItsTwoLetters) {
    edit_->SetStyle(ceBoolean);
    edit_->setText("J");
    int afterSelect = 0;
    edit_->OnAfterSelect = [&](TCEdit*) { ++afterSelect; };
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<TComboBoxSelectForm*>(TCDropDownForm::Current());
        if (!list) return;
        for (int i = 0; i < list->List()->count(); ++i) entries << list->List()->item(i)->text();
        QTest::keyClick(list->List(), Qt::Key_Down);
        QTest::keyClick(list->List(), Qt::Key_Return);
    });
    QTest::keyClick(edit_, Qt::Key_Down);
    EXPECT_EQ(entries, (QStringList{"J", "N"}));
    EXPECT_EQ(edit_->text(), "N");
    EXPECT_EQ(afterSelect, 1);
}

TEST_F(EditWidgetTest, ComboboxStepsThroughItsItemsWithLookUp) {
    edit_->SetStyle(ceCombobox);
    edit_->cEditStyle().SetLookUp(true);
    edit_->Items = {"a", "b", "c"};
    edit_->setText("x");
    QTest::keyClick(edit_, Qt::Key_Down);
    EXPECT_EQ(edit_->text(), "a");
    QTest::keyClick(edit_, Qt::Key_Down);
    QTest::keyClick(edit_, Qt::Key_Down);
    QTest::keyClick(edit_, Qt::Key_Down);
    EXPECT_EQ(edit_->text(), "c");
    QTest::keyClick(edit_, Qt::Key_Up);
    EXPECT_EQ(edit_->text(), "b");
    QTest::keyClicks(edit_, "zz");  // type-ahead belongs to the database framework: dropped
    EXPECT_EQ(edit_->text(), "b");
}

}  // namespace
}  // namespace tw::controls
