// Character filters of the labelled edit's date, time, numeric and letter-pair styles. They work
// on a snapshot of the edit (text, selection, caret) so they can be driven without a window: the
// edit copies its state in, runs the filter and copies the (possibly changed) state back before
// it inserts the character.
#pragma once

#include <QChar>
#include <QString>

#include "platform/DateFormat.h"

namespace tw::controls {

// The parts of a single-line edit that a filter reads and may change.
struct EditState {
    QString text;
    int selStart = 0;   // first selected character (0-based)
    int selLength = 0;  // 0 = nothing selected
    int caret = 0;      // insertion point (0-based)

    bool HasSelection() const { return selLength > 0; }
};

// What the edit must do besides inserting the character: a "+" or "-" typed into a date or time
// field hands over to the step input.
enum class FilterAction { None, StepInputPlus, StepInputMinus };

inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kEnter = 13;
inline constexpr char16_t kEscape = 27;

// Shortcut letters (compared with the upper-cased typed character). Tomorrow shares "T" with
// today, which is tested first, so no key yields tomorrow.
inline constexpr char16_t kTodayLetter = u'T';
inline constexpr char16_t kTomorrowLetter = u'T';
inline constexpr char16_t kYesterdayLetter = u'Y';
inline constexpr char16_t kNowLetter = u'N';

// Each filter takes the typed character by reference: it leaves it unchanged to accept it (the
// edit then inserts it at the caret, replacing the selection), sets it to 0 to reject it, or
// replaces it (the letter-pair filter upper-cases). It may change the state before the insert.

// Date style: the short date format of fs must have fixed positions (see
// NormalizeShortDateFormat); `now` gives today.
FilterAction DateKeyFilter(EditState& edit, QChar& ch, const FormatSettings& fs,
                           const LocalDateTime& now);
// Time style: hours and minutes "hh:nn", the time separator completed after two digits.
FilterAction TimeKeyFilter(EditState& edit, QChar& ch, const FormatSettings& fs,
                           const LocalDateTime& now);
// Numeric styles: mask length = maximum length, the part after the mask's first "," = decimals.
void NumericKeyFilter(EditState& edit, const QString& mask, QChar& ch, const FormatSettings& fs);
// Two-letter styles ("J"/"N", "M"/"W"): one of the letters, upper-cased, into an empty field or
// over a selection.
void LetterPairKeyFilter(EditState& edit, QChar first, QChar second, QChar& ch);

// The number of decimals a key mask asks for: the length of the trimmed part after its first
// ",", 0 without a ",".
int MaskDecimals(const QString& mask);

}  // namespace tw::controls
