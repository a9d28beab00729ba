// Date fields in every locale the system may have: start-up takes the locale's short date format
// when it can be typed into fixed positions, and otherwise falls back to yyyy-mm-dd, so that in
// each locale a date typed digit by digit into a date field, left with Tab, reads back as the
// date typed (no "Invalid date format." and no garbled separators).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controls/CEdit.h"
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
        ApplyLocaleFormats(locale);
        const controls::ScopedMsgDlgHandler capture([&](const controls::MsgDlgRequest& r) {
            messages.push_back(r.text.toStdString());
            return int16_t{controls::mrOk};
        });
        edit_->clear();
        edit_->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit_, QString::fromStdString(
                                    DigitsInFormatOrder(GlobalFormatSettings().shortDateFormat, date)));
        other_->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return edit_->text().toStdString();
    }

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
        {"hr_HR", "yyyy-mm-dd"}, {"de_DE", "dd.mm.yyyy"}, {"en_US", "mm/dd/yyyy"},
        {"en_GB", "dd/mm/yyyy"}, {"sv_SE", "yyyy-mm-dd"},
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

// Every locale Qt knows: the typed date comes back whole.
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
        ++checked;
    }
    EXPECT_GT(checked, 100) << "Qt's locale table looks empty";
}

}  // namespace
}  // namespace tw::shell
