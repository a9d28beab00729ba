// Date fields in every locale the system may have: start-up takes the locale's short date format
// when it can be typed into fixed positions, and otherwise falls back to yyyy-mm-dd, so that in
// each locale a date typed digit by digit into a date field, left with Tab, reads back as the
// date typed (no "Invalid date format." and no garbled separators).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/CEdit.h"
#include "controls/CEditInput.h"
#include "controls/CMsgDlg.h"
#include "platform/DateFormat.h"
#include "shell/Startup.h"

namespace tw::shell {
namespace {

// The digits of `date` in the order of a fixed-position format ("dd.mm.yyyy" -> "28122026").
std::string DigitsInFormatOrder(const std::string& format, const LocalDateTime& date) {
    std::string digits;
    for (const char c : FormatDateTime(format, date)) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits;
}

class LocaleDates : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = GlobalFormatSettings();
        window_ = std::make_unique<QWidget>();
        edit_ = new controls::TCEdit(window_.get());
        edit_->setGeometry(10, 10, 150, 19);
        edit_->SetStyle(controls::ceDate);
        other_ = new controls::TCEdit(window_.get());
        other_->setGeometry(10, 40, 150, 19);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        GlobalFormatSettings() = saved_;
    }

    // Types the date's digits into the date field in `locale`, leaves it, and returns what the
    // field then holds; `messages` gets what the field said.
    std::string TypeAndLeave(const QLocale& locale, const LocalDateTime& date,
                             std::vector<std::string>& messages) {
        return TypeAndLeave(locale, edit_, messages, [&date] {
            return DigitsInFormatOrder(GlobalFormatSettings().shortDateFormat, date);
        });
    }

    // Types the keys `keysOf` gives under the locale's formats into `field`, leaves it, and
    // returns what the field then holds. A step input that opens is closed and counted in
    // stepInputs_ (it would take the rest of the keys).
    std::string TypeAndLeave(const QLocale& locale, controls::TCEdit* field,
                             std::vector<std::string>& messages,
                             const std::function<std::string()>& keysOf) {
        ApplyLocaleFormats(locale);
        const controls::ScopedMsgDlgHandler capture([&](const controls::MsgDlgRequest& r) {
            messages.push_back(r.text.toStdString());
            return int16_t{controls::mrOk};
        });
        QTimer stepInputWatch;
        stepInputWatch.setInterval(0);
        QObject::connect(&stepInputWatch, &QTimer::timeout, [this] {
            if (controls::TInputForm* input = controls::TInputForm::Current()) {
                ++stepInputs_;
                input->reject();
            }
        });
        stepInputWatch.start();
        field->clear();
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QString::fromStdString(keysOf()));
        stepInputWatch.stop();
        (field == other_ ? edit_ : other_)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return field->text().toStdString();
    }

    int stepInputs_ = 0;

    FormatSettings saved_;
    std::unique_ptr<QWidget> window_;
    controls::TCEdit* edit_ = nullptr;
    controls::TCEdit* other_ = nullptr;
};

// The locales whose short dates could not be brought to fixed positions fall back to
// yyyy-mm-dd; the common ones keep their own order and separator.
TEST_F(LocaleDates, FormatsTakenOrFallenBackTo) {
    const struct {
        const char* locale;
        const char* format;
    } cases[] = {
        {"hu_HU", "yyyy-mm-dd"}, {"ko_KR", "yyyy-mm-dd"}, {"sk_SK", "yyyy-mm-dd"},
        {"hr_HR", "yyyy-mm-dd"}, {"ar_EG", "yyyy-mm-dd"}, {"de_DE", "dd.mm.yyyy"},
        {"en_US", "mm/dd/yyyy"}, {"en_GB", "dd/mm/yyyy"}, {"sv_SE", "yyyy-mm-dd"},
    };
    const LocalDateTime date{2026, 12, 28, 0, 0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        std::vector<std::string> messages;
        const std::string shown = TypeAndLeave(QLocale(QString::fromLatin1(c.locale)), date, messages);
        EXPECT_EQ(GlobalFormatSettings().shortDateFormat, c.format);
        EXPECT_EQ(shown, FormatDateTime(c.format, date));
        EXPECT_TRUE(messages.empty());
    }
}

// A date typed as the field shows it, separators and all: in the locales that fall back to
// yyyy-mm-dd the "-" moves on to the next part instead of opening the step input, and a part
// typed with one digit gets its zero.
TEST_F(LocaleDates, TypedAsShownWithItsSeparators) {
    const struct {
        const char* locale;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"hu_HU", "2026-12-17", "2026-12-17"}, {"ko_KR", "2026-12-17", "2026-12-17"},
        {"sk_SK", "2026-12-17", "2026-12-17"}, {"hr_HR", "2026-12-17", "2026-12-17"},
        {"ar_EG", "2026-12-17", "2026-12-17"}, {"hu_HU", "2026-3-5", "2026-03-05"},
        {"de_DE", "17.12.2026", "17.12.2026"}, {"de_DE", "5.3.2026", "05.03.2026"},
        {"en_US", "12/17/2026", "12/17/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.keys);
        std::vector<std::string> messages;
        const std::string shown = TypeAndLeave(QLocale(QString::fromLatin1(c.locale)), edit_,
                                               messages, [&c] { return std::string(c.keys); });
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_EQ(stepInputs_, 0);
        stepInputs_ = 0;
    }
}

// fi_FI writes times with "." (21.42): the time field shows and types that one separator.
TEST_F(LocaleDates, TimeTypedWithTheSeparatorShown) {
    auto* time = new controls::TCEdit(window_.get());
    time->setGeometry(10, 70, 80, 19);
    time->SetStyle(controls::ceTime);
    time->show();
    const struct {
        const char* locale;
        const char* keys;
        const char* shown;
    } cases[] = {
        {"fi_FI", "1030", "10.30"},
        {"fi_FI", "10.30", "10.30"},
        {"fi_FI", "9.05", "09.05"},
        {"de_DE", "10:30", "10:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.keys);
        std::vector<std::string> messages;
        EXPECT_EQ(TypeAndLeave(QLocale(QString::fromLatin1(c.locale)), time, messages,
                               [&c] { return std::string(c.keys); }),
                  c.shown);
        EXPECT_EQ(stepInputs_, 0);
    }
    // What the field shows for the time now is typed the same way.
    ApplyLocaleFormats(QLocale(QStringLiteral("fi_FI")));
    EXPECT_EQ(FormatDateTime("hh:nn", LocalDateTime{2026, 12, 17, 21, 42, 0, 0}), "21.42");
}

// Every locale Qt knows: the typed date comes back whole, and typing what the field shows gives it
// again.
TEST_F(LocaleDates, EveryLocaleTypesADateBack) {
    const LocalDateTime date{2026, 12, 28, 0, 0, 0, 0};
    std::set<QString> seen;
    int checked = 0;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (!seen.insert(locale.name() + locale.dateFormat(QLocale::ShortFormat)).second) continue;
        SCOPED_TRACE(locale.name().toStdString() + " " +
                     locale.dateFormat(QLocale::ShortFormat).toStdString());
        std::vector<std::string> messages;
        const std::string shown = TypeAndLeave(locale, date, messages);
        EXPECT_TRUE(messages.empty()) << shown;
        LocalDateTime back;
        ASSERT_TRUE(TryStrToDate(shown, back)) << shown;
        EXPECT_EQ(back.year, 2026) << shown;
        EXPECT_EQ(back.month, 12) << shown;
        EXPECT_EQ(back.day, 28) << shown;
        // Typed again as shown, separators and all, it stays as shown.
        EXPECT_EQ(TypeAndLeave(locale, edit_, messages, [&shown] { return shown; }), shown);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(stepInputs_, 0);
        stepInputs_ = 0;
        ++checked;
    }
    EXPECT_GT(checked, 100) << "Qt's locale table looks empty";
}

}  // namespace
}  // namespace tw::shell
