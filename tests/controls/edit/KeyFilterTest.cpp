// The character filters, driven the way the edit drives them: filter first, then the platform
// insert (replace the selection, or insert at the caret; Backspace deletes).
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "controls/KeyFilters.h"

namespace tw::controls {
namespace {

using Filter = std::function<FilterAction(EditState&, QChar&)>;

// PlatformInsert mirrors the platform step after the filter. A selection is removed first and the
// caret moves to its start, so Backspace over a selection deletes only that text. Without a
// selection, Backspace deletes the character before the caret. Any other character goes in at the
// caret, and selStart follows the caret past it.
void PlatformInsert(EditState& s, QChar ch) {
    if (s.HasSelection()) {
        s.text.remove(s.selStart, s.selLength);
        s.caret = s.selStart;
        s.selLength = 0;
        if (ch == QChar(kBackspace)) return;
    } else if (ch == QChar(kBackspace)) {
        // With the caret at position 0 there is nothing before it, so the text stays as it is.
        if (s.caret > 0) s.text.remove(--s.caret, 1);
        return;
    }
    s.text.insert(s.caret++, ch);
    // This keeps selStart on the caret with selLength 0, the same unselected shape that Text()
    // builds.
    s.selStart = s.caret;
}

// Types every character of `keys` ('\b' = Backspace); returns the last non-None action.
FilterAction Type(EditState& s, const QString& keys, const Filter& filter) {
    // A filter refuses a key by setting ch to QChar(0), so that key is never handed to
    // PlatformInsert. A filter may also rewrite the text itself, as the "now" keys do.
    FilterAction last = FilterAction::None;
    for (QChar key : keys) {
        QChar ch = key;
        const FilterAction action = filter(s, ch);
        // Keeping only non-None actions means later plain keys cannot hide an earlier step action.
        if (action != FilterAction::None) last = action;
        if (ch != QChar(0)) PlatformInsert(s, ch);
    }
    return last;
}

// The caret is placed at the end of the text. With selectAll the whole text is selected, so the
// next key replaces it: "12.03.2024" selected, then "3", gives "3".
EditState Text(const QString& text, bool selectAll = false) {
    EditState s;
    s.text = text;
    s.caret = static_cast<int>(text.size());
    s.selStart = selectAll ? 0 : s.caret;
    s.selLength = selectAll ? static_cast<int>(text.size()) : 0;
    return s;
}

// This fixed clock gives the filters' "now" keys known results: 't' or 'T' give 15.03.2024, 'y'
// gives 14.03.2024 and 'n' gives 09:05.
const LocalDateTime kNow = test::At(2024, 3, 15, 9, 5, 7);

// Only the short date format and the separator are overridden, so the two can disagree, as in the
// "dd/mm/yyyy" case with '.'.
FormatSettings WithDate(const char* format, char sep) {
    FormatSettings fs = test::GermanFormat();
    fs.shortDateFormat = format;
    fs.dateSeparator = sep;
    return fs;
}

// `action` is the last non-None action that Type reports for the whole key sequence.
struct DateCase {
    const char* format;
    char sep;
    const char* start;
    bool selectAll;
    const char* keys;
    const char* expected;
    FilterAction action;
};

TEST(DateKeyFilter, CompletesSeparatorsAndKnowsItsLetters) {
    // Worked trace for "12.0" followed by "\b\b5": the two Backspaces remove "0" and ".", leaving
    // "12". The two-character text then gets the separator before the 5, giving "12.5".
    const DateCase cases[] = {
        {"dd.mm.yyyy", '.', "", false, "12032024", "12.03.2024", FilterAction::None},
        // The digit after a full date is refused.
        {"dd.mm.yyyy", '.', "", false, "120320249", "12.03.2024", FilterAction::None},
        {"dd.mm.yyyy", '.', "12.03.2024", true, "3", "3", FilterAction::None},
        // The separator as shown moves to the next part; a one-digit part gets its zero.
        {"dd.mm.yyyy", '.', "", false, "1.", "01.", FilterAction::None},
        {"dd.mm.yyyy", '.', "1", false, ".2", "01.2", FilterAction::None},
        {"dd.mm.yyyy", '.', "", false, "15.3.2024", "15.03.2024", FilterAction::None},
        {"dd.mm.yyyy", '.', "", false, "15..", "15.", FilterAction::None},
        {"dd.mm.yyyy", '.', "", false, ".", "", FilterAction::None},
        {"dd.mm.yyyy", '.', "15.03.2024", false, ".", "15.03.2024", FilterAction::None},
        // Over a selection the separator moves nowhere.
        {"dd.mm.yyyy", '.', "12", true, ".", "12", FilterAction::None},
        {"dd.mm.yyyy", '.', "", false, "t", "15.03.2024", FilterAction::None},
        {"dd.mm.yyyy", '.', "", false, "T", "15.03.2024", FilterAction::None},
        {"dd.mm.yyyy", '.', "01.01.2000", false, "y", "14.03.2024", FilterAction::None},
        {"dd.mm.yyyy", '.', "", false, "xa,/ ", "", FilterAction::None},
        // Only the text length decides: a wholly selected two-character text gets the
        // separator appended, which ends the selection, and the digit follows it.
        {"dd.mm.yyyy", '.', "12", true, "5", "12.5", FilterAction::None},
        {"dd.mm.yyyy", '.', "12.0", false, "\b\b5", "12.5", FilterAction::None},
        {"dd.mm.yyyy", '.', "15.03.2024", false, "+", "15.03.2024", FilterAction::StepInputPlus},
        {"dd.mm.yyyy", '.', "", false, "-", "", FilterAction::StepInputMinus},
        {"mm/dd/yyyy", '/', "", false, "03122024", "03/12/2024", FilterAction::None},
        {"yyyy-mm-dd", '-', "", false, "20240315", "2024-03-15", FilterAction::None},
        // "-" is this format's separator, not the step input's key; "+" still opens it.
        {"yyyy-mm-dd", '-', "", false, "2024-03-15", "2024-03-15", FilterAction::None},
        // The last part is completed on leaving the field, as a typed "2024-03-5" is.
        {"yyyy-mm-dd", '-', "", false, "2024-3-5", "2024-03-5", FilterAction::None},
        {"yyyy-mm-dd", '-', "", false, "2024-", "2024-", FilterAction::None},
        {"yyyy-mm-dd", '-', "", false, "24-", "24", FilterAction::None},
        {"yyyy-mm-dd", '-', "2024-03-15", false, "-", "2024-03-15", FilterAction::None},
        {"yyyy-mm-dd", '-', "2024-03-15", false, "+", "2024-03-15", FilterAction::StepInputPlus},
        {"mm/dd/yyyy", '/', "", false, "3/1/2024", "03/01/2024", FilterAction::None},
        {"mm/dd/yyyy", '/', "03/01/2024", false, "-", "03/01/2024", FilterAction::StepInputMinus},
        {"yyyy-mm-dd", '-', "", false, "t", "2024-03-15", FilterAction::None},
        // A format with "/" written for the separator completes with the separator character.
        {"dd/mm/yyyy", '.', "", false, "0102", "01.02", FilterAction::None},
    };
    // Every case starts from fresh settings and a fresh state. SCOPED_TRACE names the format,
    // start text and keys, because all cases share one test.
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " start=" + c.start + " keys=" + c.keys);
        const FormatSettings fs = WithDate(c.format, c.sep);
        EditState s = Text(QString::fromUtf8(c.start), c.selectAll);
        const FilterAction action =
            Type(s, QString::fromUtf8(c.keys),
                 [&](EditState& e, QChar& ch) { return DateKeyFilter(e, ch, fs, kNow); });
        EXPECT_EQ(s.text.toStdString(), c.expected);
        // For "+" or "-" the expected text stays unchanged while the action reports the step
        // input, unless "-" is the format's own separator.
        EXPECT_EQ(action, c.action);
    }
}

// SimpleCase is shared by the time tests and the letter-pair tests, which check only the resulting
// text.
struct SimpleCase {
    const char* start;
    bool selectAll;
    const char* keys;
    const char* expected;
};

// Types each case's keys into the time field of format `fs` and checks what it then shows.
template <std::size_t N>
void ExpectTimeTyping(const SimpleCase (&cases)[N], const FormatSettings& fs) {
    // The array is taken by reference with its size N, so the loop knows the case count. Type's
    // action is ignored here.
    for (const SimpleCase& c : cases) {
        SCOPED_TRACE(std::string("start=") + c.start + " keys=" + c.keys);
        EditState s = Text(QString::fromUtf8(c.start), c.selectAll);
        Type(s, QString::fromUtf8(c.keys),
             [&](EditState& e, QChar& ch) { return TimeKeyFilter(e, ch, fs, kNow); });
        EXPECT_EQ(s.text.toStdString(), c.expected);
    }
}

// Once two hour digits are typed, the next digit arrives after the completed separator: "0830"
// gives "08:30". A sixth key is refused once five characters are shown. "0" then "9" stays "09"
// because no third digit follows.
TEST(TimeKeyFilter, CompletesTheSeparatorAndStopsAtFiveCharacters) {
    const FormatSettings fs = test::GermanFormat();
    const SimpleCase cases[] = {
        {"", false, "0830", "08:30"}, {"", false, "08305", "08:30"},
        {"", false, "n", "09:05"},    {"", false, "N", "09:05"},
        {"", false, "a", ""},         {"", false, "08:", "08:"},
        {"", false, "8:30", "08:30"}, {"", false, "08::", "08:"},
        {"", false, ":", ""},         {"08:30", false, ":", "08:30"},
        {"08:30", true, "1", "1"},    {"08:30", false, "\b\b45", "08:45"},
        {"0", false, "9", "09"},
    };
    ExpectTimeTyping(cases, fs);
    // One state is reused for "+" and "-". Neither key may alter "08:30".
    EditState s = Text("08:30");
    EXPECT_EQ(Type(s, "+", [&](EditState& e, QChar& ch) { return TimeKeyFilter(e, ch, fs, kNow); }),
              FilterAction::StepInputPlus);
    EXPECT_EQ(Type(s, "-", [&](EditState& e, QChar& ch) { return TimeKeyFilter(e, ch, fs, kNow); }),
              FilterAction::StepInputMinus);
    EXPECT_EQ(s.text, "08:30");
}

// A field whose time separator is "." types it as shown; ":" is no separator there.
TEST(TimeKeyFilter, TypesTheSeparatorItShows) {
    // The German settings are copied with only the time separator changed. A typed ':' is then
    // refused, so "10:" stays "10".
    FormatSettings fs = test::GermanFormat();
    fs.timeSeparator = '.';
    const SimpleCase cases[] = {
        {"", false, "1030", "10.30"},
        {"", false, "10.30", "10.30"},
        {"", false, "9.5", "09.5"},
        {"", false, "10:", "10"},
    };
    ExpectTimeTyping(cases, fs);
}

// At 23:59:01, "hh.nn.ss" renders as "23.59.01". The first five characters, "23.59", become the
// text.
TEST(TimeKeyFilter, NowUsesTheFirstFiveCharactersOfTheLongTimeFormat) {
    FormatSettings fs = test::GermanFormat();
    fs.longTimeFormat = "hh.nn.ss";
    fs.timeSeparator = '.';
    EditState s = Text("");
    QChar ch(u'n');
    TimeKeyFilter(s, ch, fs, test::At(2024, 3, 15, 23, 59, 1));
    // The filter consumes 'n' by zeroing ch, so the platform step inserts nothing after the text
    // has been set.
    EXPECT_EQ(ch, QChar(0));
    EXPECT_EQ(s.text, "23.59");
}

// `mask` holds digit places and an optional comma that marks the decimals. `sep` is the decimal
// separator that is actually typed.
struct NumericCase {
    const char* mask;
    char sep;
    const char* start;
    bool selectAll;
    const char* keys;
    const char* expected;
};

// Worked trace for "9999,99" with "12345": four digits fill the places before the comma, so the
// fifth digit arrives after an added separator, giving "1234,5". An empty mask accepts nothing
// unless the text is selected.
TEST(NumericKeyFilter, MaskLengthDecimalsAndSign) {
    const NumericCase cases[] = {
        {"999", ',', "", false, "-12", "-12"},
        {"999", ',', "", false, "-123", "-12"},  // the minus counts toward the length
        {"999", ',', "12", false, "-", "12"},
        {"999", ',', "", false, "1234", "123"},
        {"999", ',', "1", false, ",", "1"},  // no decimals in the mask
        {"999", ',', "", false, "a1b", "1"},
        {"999", ',', "160", true, "7", "7"},
        {"9999,99", ',', "", false, "12345", "1234,5"},
        {"9999,99", ',', "", false, "12345,", "1234,5"},
        {"9999,99", ',', "", false, "1,234567", "1,23456"},
        {"9999,99", ',', "", false, ",1", "1"},    // a separator needs a digit before it
        {"9999,99", ',', "", false, "1.5", "15"},  // "." is not the separator here
        {"99,9", '.', "", false, "123", "12.3"},
        {"99,9", '.', "", false, "1.2", "1.2"},
        {"9999,99", ',', "12", false, "\b\b7", "7"},
        {"", ',', "", false, "1", ""},
        {"", ',', "5", true, "1", "1"},
        {"99999999", ',', "", false, "123456789", "12345678"},
    };
    for (const NumericCase& c : cases) {
        SCOPED_TRACE(std::string("mask=") + c.mask + " start=" + c.start + " keys=" + c.keys);
        FormatSettings fs = test::GermanFormat();
        fs.decimalSeparator = c.sep;
        EditState s = Text(QString::fromUtf8(c.start), c.selectAll);
        // NumericKeyFilter's result is not used here. The lambda returns None so that Type accepts
        // it as a Filter.
        Type(s, QString::fromUtf8(c.keys), [&](EditState& e, QChar& ch) {
            NumericKeyFilter(e, QString::fromUtf8(c.mask), ch, fs);
            return FilterAction::None;
        });
        EXPECT_EQ(s.text.toStdString(), c.expected);
    }
}

// Everything after the first comma is trimmed and counted: "9,9,9" gives "9,9", which is 3, and
// "99, 9 " gives "9", which is 1. A trailing comma alone gives 0.
TEST(NumericKeyFilter, MaskDecimalsIsTheTrimmedPartAfterTheFirstComma) {
    const struct {
        const char* mask;
        int decimals;
    } cases[] = {{"999", 0}, {"9999,99", 2}, {"9,9,9", 3}, {"99, 9 ", 1}, {"", 0}, {"9,", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MaskDecimals(QString::fromUtf8(c.mask)), c.decimals) << c.mask;
}

// The two letters are the only keys accepted. A lower-case key is stored upper-case, and a key is
// refused when the field already holds text that is not selected. In "\bn", Backspace first
// empties "J", so 'n' is then accepted as "N".
TEST(LetterPairKeyFilter, OneUpperCaseLetterIntoAnEmptyFieldOrOverASelection) {
    const struct {
        char first, second;
        SimpleCase c;
    } cases[] = {
        {'J', 'N', {"", false, "j", "J"}},    {'J', 'N', {"", false, "jn", "J"}},
        {'J', 'N', {"J", true, "n", "N"}},    {'J', 'N', {"", false, "x", ""}},
        {'J', 'N', {"J", false, "\bn", "N"}}, {'M', 'W', {"", false, "w", "W"}},
        {'M', 'W', {"", false, "j", ""}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(std::string("keys=") + item.c.keys);
        // Each case starts from its own state, so the letters left by one case never affect the
        // next.
        EditState s = Text(QString::fromUtf8(item.c.start), item.c.selectAll);
        Type(s, QString::fromUtf8(item.c.keys), [&](EditState& e, QChar& ch) {
            LetterPairKeyFilter(e, QChar::fromLatin1(item.first), QChar::fromLatin1(item.second),
                                ch);
            return FilterAction::None;
        });
        EXPECT_EQ(s.text.toStdString(), item.c.expected);
    }
}

}  // namespace
}  // namespace tw::controls
