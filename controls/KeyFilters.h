// Character filters of the labelled edit's date, time, numeric and letter-pair styles. They work
// on a snapshot of the edit (text, selection, caret) so they can be driven without a window: the
// edit copies its state in, runs the filter and copies the (possibly changed) state back before
// it inserts the character.
#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <optional>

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

// In both date and time style, "+" and "-" open the step input, except the character the field
// shows as its separator: that one is typed as shown and moves to the next part (a one-digit
// day, month or hour gets its leading zero first).
// Date style: the short date format of fs must have fixed positions (see
// NormalizeShortDateFormat); `now` gives today.
FilterAction DateKeyFilter(EditState& edit, QChar& ch, const FormatSettings& fs,
                           const LocalDateTime& now);
// Time style: hours and minutes "hh:nn" with the time separator of fs, completed after two
// digits.
FilterAction TimeKeyFilter(EditState& edit, QChar& ch, const FormatSettings& fs,
                           const LocalDateTime& now);
// Numeric styles: mask length = maximum length, the part after the mask's first "," = decimals.
void NumericKeyFilter(EditState& edit, const QString& mask, QChar& ch, const FormatSettings& fs);
// Two-letter styles ("J"/"N", "M"/"W"): one of the letters, upper-cased, into an empty field or
// over a selection.
void LetterPairKeyFilter(EditState& edit, QChar first, QChar second, QChar& ch);

// A style's filter as the edit runs it on a typed character (one of the filters above).
using CharFilter = std::function<FilterAction(EditState&, QChar&)>;

// Text that enters at once (a paste, a drop, an input method's commit of several characters)
// goes through `filter` character by character, exactly as if it were typed at the caret (over
// the selection). It enters whole or not at all: it is refused when the filter refuses any of
// its characters, when a character would be a command rather than text (a shortcut letter, "+"
// or "-" for the step input; the filter refuses those too), when it holds a control character,
// or when the result would be longer than `maxLength`. Keeping only the accepted characters
// would silently turn a pasted "1234" into "123" or "2024-03-15" into "20.24.0315"; refusing
// loses nothing, the field and the clipboard stay as they were. One allowance: a separator the
// filter puts in by itself at that place may be part of the text (the "." after "15" in a date,
// the ":" after "08" in a time), so a complete "15.03.2024" enters as it would when typed.
// An empty filter accepts every character (only the length counts).
// Returns the edit's state after the text, or nullopt when it is refused.
std::optional<EditState> FilterEnteredText(const EditState& start, const QString& text,
                                           const CharFilter& filter, int maxLength);

// The number of decimals a key mask asks for: the length of the trimmed part after its first
// ",", 0 without a ",".
int MaskDecimals(const QString& mask);

}  // namespace tw::controls
