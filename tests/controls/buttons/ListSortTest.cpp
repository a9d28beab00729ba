/*
 * Tests the column sorting helpers: DetectSortKind picks Number, Date or Text for a column's
 * cells, CompareCells orders two cells by that kind and direction, and NumberSortKey and
 * DateSortKey build the text keys the comparisons rest on. Date and number recognition read the
 * global format settings (short date format, date, time and decimal separators) and the default
 * QLocale, so the fixture installs known values before each test and restores the saved settings
 * after it. ColumnSortStates keeps each column's direction across repeated header clicks.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

#include "controls/ListSort.h"
#include "platform/DateFormat.h"

namespace tw::controls {
namespace {

// Fixture: saves the global format settings, installs dd.mm.yyyy with '.' separators and a US
// English default locale, and restores the settings afterwards, so a test that changes them leaves
// later tests unaffected.
class ListSort : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = GlobalFormatSettings();
        GlobalFormatSettings().shortDateFormat = "dd.mm.yyyy";
        GlobalFormatSettings().dateSeparator = '.';
        GlobalFormatSettings().decimalSeparator = '.';
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        GlobalFormatSettings() = saved_;
        // The default locale is reset to the C locale, not to the one in place before.
        QLocale::setDefault(QLocale::c());
    }

    // Works like a column sort: the kind is detected once for the whole list, then a stable sort
    // with CompareCells keeps equal cells in their input order.
    static QStringList Sorted(QStringList texts, bool captionColumn, bool descending) {
        const SortKind kind = DetectSortKind(texts, captionColumn);
        std::stable_sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
            return CompareCells(kind, a, b, descending) < 0;
        });
        return texts;
    }

  private:
    FormatSettings saved_;
};

TEST_F(ListSort, DetectsTheKindOfAColumn) {
    struct Case {
        const char* what;
        QStringList texts;
        bool caption;
        SortKind kind;
    };
    // Each case names a column, its cells, whether it is the caption column and the kind expected;
    // the name is printed when a case fails.
    const Case cases[] = {
        {"12-digit start times",
         {"202403011230", "202312312359", "202401010000"},
         false,
         SortKind::Number},
        {"dates", {"01.03.2024", "31.12.2023", "15.06.2024"}, false, SortKind::Date},
        {"dates in the caption column", {"01.03.2024", "31.12.2023"}, true, SortKind::Date},
        {"mixed text", {"12", "Pump", "3"}, false, SortKind::Text},
        {"numbers with empty cells", {"7", "", "10", ""}, false, SortKind::Number},
        {"decimal numbers", {"1.5", "10", "-2", "3e2"}, false, SortKind::Number},
        {"a date that does not exist is text", {"31.02.2024", "01.01.2024"}, false, SortKind::Text},
        {"a short date is not date-like", {"1.3.2024"}, false, SortKind::Text},
        {"no items", {}, false, SortKind::Text},
        {"text first stops examining", {"abc", "1", "2"}, false, SortKind::Text},
        // The flags after the last item examined decide.
        {"date then number", {"01.03.2024", "5"}, false, SortKind::Number},
        {"number then date", {"5", "01.03.2024"}, false, SortKind::Date},
        {"empty captions count as dates", {"", ""}, true, SortKind::Date},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectSortKind(c.texts, c.caption), c.kind) << c.what;
    }
}

TEST_F(ListSort, DecimalSeparatorOfTheSettings) {
    GlobalFormatSettings().decimalSeparator = ',';
    // With ',' as the decimal separator "1,5" is a number and "1.5" is not, so the column holding
    // it becomes text.
    EXPECT_EQ(DetectSortKind({"1,5", "2"}, false), SortKind::Number);
    EXPECT_EQ(DetectSortKind({"1.5", "2"}, false), SortKind::Text);
    // IsFloatText accepts surrounding spaces, a sign and an exponent, but rejects a second
    // separator and an exponent without digits on both sides.
    EXPECT_TRUE(IsFloatText(" -1,25E3 ", QChar(',')));
    EXPECT_FALSE(IsFloatText("1,2,3", QChar(',')));
    EXPECT_FALSE(IsFloatText("e5", QChar('.')));
    EXPECT_FALSE(IsFloatText("5e", QChar('.')));
}

TEST_F(ListSort, OrdersEachKind) {
    struct Case {
        const char* what;
        QStringList texts;
        bool descending;
        QStringList expected;
    };
    // Empty cells come first ascending and last descending.
    const Case cases[] = {
        {"start times ascending",
         {"202403011230", "202312312359", "202401010000"},
         false,
         {"202312312359", "202401010000", "202403011230"}},
        {"dates by year, month, day",
         {"01.03.2024", "31.12.2023", "15.06.2024", "02.03.2024"},
         false,
         {"31.12.2023", "01.03.2024", "02.03.2024", "15.06.2024"}},
        {"dates descending",
         {"01.03.2024", "31.12.2023", "15.06.2024"},
         true,
         {"15.06.2024", "01.03.2024", "31.12.2023"}},
        {"empty cells first", {"7", "", "10", ""}, false, {"", "", "7", "10"}},
        {"empty cells last descending", {"7", "", "10"}, true, {"10", "7", ""}},
        // Numbers compare as zero-padded text: 1.5 comes after 10.
        {"1.5 after 10", {"1.5", "10", "2"}, false, {"2", "10", "1.5"}},
        {"text", {"Pump", "alarm", "Alarm", "12"}, false, {"12", "alarm", "Alarm", "Pump"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(c.texts, false, c.descending), c.expected) << c.what;
    }
}

TEST_F(ListSort, Keys) {
    // Number keys are padded with zeros to 20 characters; a 21-digit text is longer already and
    // comes back unchanged.
    EXPECT_EQ(NumberSortKey("12"), "00000000000000000012");
    EXPECT_EQ(NumberSortKey("123456789012345678901"), "123456789012345678901");
    // Date keys are year, month and day; an empty text gives eight zeros, so empty dates sort
    // first.
    EXPECT_EQ(DateSortKey("24.12.2023"), "20231224");
    EXPECT_EQ(DateSortKey(""), "00000000");
}

// Date columns sort by the date in the program's format, whatever its field order.
TEST_F(ListSort, DatesSortInEveryFormatsOrder) {
    const struct {
        const char* format;
        char separator;
        QStringList texts;  // in date order
    } cases[] = {
        {"dd.mm.yyyy", '.', {"31.12.2023", "01.03.2024", "15.06.2024"}},
        {"yyyy-mm-dd", '-', {"2023-12-31", "2024-03-01", "2024-06-15"}},
        {"mm/dd/yyyy", '/', {"12/31/2023", "03/01/2024", "06/15/2024"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        GlobalFormatSettings().shortDateFormat = c.format;
        GlobalFormatSettings().dateSeparator = c.separator;
        EXPECT_EQ(DateSortKey(c.texts[0]), "20231231");
        const QStringList shuffled = {c.texts[2], c.texts[0], c.texts[1]};
        EXPECT_EQ(Sorted(shuffled, false, false), c.texts);
        // Descending is checked with the same shuffled input, which must come out exactly
        // reversed.
        EXPECT_EQ(Sorted(shuffled, false, true), (QStringList{c.texts[2], c.texts[1], c.texts[0]}));
    }
}

// Date-and-time columns ("start" of a session) sort by the time, in every format's order: as text
// they would sort by month (mm/dd/yyyy) or by day (dd.mm.yyyy).
TEST_F(ListSort, DateAndTimeSortByTime) {
    const struct {
        const char* format;
        char separator;
        char timeSeparator;
        QStringList texts;  // in time order
    } cases[] = {
        {"mm/dd/yyyy",
         '/',
         ':',
         {"12/31/2023 23:59", "01/02/2024 08:00", "01/02/2024 09:30", "02/01/2024 07:15"}},
        {"dd.mm.yyyy",
         '.',
         ':',
         {"31.12.2023 23:59", "02.01.2024 08:00", "02.01.2024 09:30", "01.02.2024 07:15"}},
        {"yyyy-mm-dd",
         '-',
         '.',
         {"2023-12-31 23.59", "2024-01-02 08:00", "2024-01-02 09.30:15", "2024-02-01 07.15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        GlobalFormatSettings().shortDateFormat = c.format;
        GlobalFormatSettings().dateSeparator = c.separator;
        GlobalFormatSettings().timeSeparator = c.timeSeparator;
        const QStringList shuffled = {c.texts[3], c.texts[2], c.texts[0], c.texts[1]};
        EXPECT_EQ(DetectSortKind(shuffled, false), SortKind::Date);
        EXPECT_EQ(Sorted(shuffled, false, false), c.texts);
        EXPECT_EQ(Sorted(shuffled, false, true),
                  (QStringList{c.texts[3], c.texts[2], c.texts[1], c.texts[0]}));
    }
    // A date alone sorts before the times of its day; a time that is none makes the column text.
    GlobalFormatSettings().shortDateFormat = "dd.mm.yyyy";
    GlobalFormatSettings().dateSeparator = '.';
    // Hours, minutes and seconds follow the date in the key, the seconds as 00 when absent.
    EXPECT_EQ(DateSortKey("02.01.2024 09:30"), "20240102093000");
    EXPECT_EQ(Sorted({"02.01.2024 00:01", "02.01.2024"}, false, false),
              (QStringList{"02.01.2024", "02.01.2024 00:01"}));
    // An hour of 24, a one-digit hour and text after the date each make the column text.
    EXPECT_EQ(DetectSortKind({"02.01.2024 24:00", "02.01.2024 09:30"}, false), SortKind::Text);
    EXPECT_EQ(DetectSortKind({"02.01.2024 9:30"}, false), SortKind::Text);
    EXPECT_EQ(DetectSortKind({"02.01.2024 - 12 min."}, false), SortKind::Text);
}

// Toggle(column, count) answers true for ascending; each column has its own state, and States
// shows "1" for a column after an ascending toggle.
TEST(ColumnSortStates, ThreeClicksAlternate) {
    ColumnSortStates states;
    EXPECT_TRUE(states.Toggle(1, 3)) << "first click ascending";
    EXPECT_EQ(states.States(), QStringList({"0", "1", "0"}));
    EXPECT_FALSE(states.Toggle(1, 3)) << "second descending";
    EXPECT_TRUE(states.Toggle(1, 3)) << "third ascending";
    EXPECT_TRUE(states.Toggle(0, 3)) << "another column starts ascending";
    EXPECT_FALSE(states.Toggle(1, 3)) << "each column keeps its state";
    // A changed column count starts over.
    EXPECT_TRUE(states.Toggle(1, 4));
    // A new column count rebuilds the states, one per column.
    EXPECT_EQ(states.States().size(), 4);
    // Prepare fixes what the next Toggle of that column answers: false after Prepare with false,
    // true after Prepare with true.
    states.Prepare(2, 4, false);
    EXPECT_FALSE(states.Toggle(2, 4));
    states.Prepare(2, 4, true);
    EXPECT_TRUE(states.Toggle(2, 4));
}

}  // namespace
}  // namespace tw::controls
