#include "controls/KeyFilters.h"

#include <algorithm>
#include <initializer_list>

namespace tw::controls {
namespace {

QString FromStd(const std::string& s) { return QString::fromStdString(s); }

LocalDateTime ShiftDays(const LocalDateTime& t, int days) {
    return AddMilliseconds(t, static_cast<int64_t>(days) * 86400000LL);
}

// Replaces the whole text and puts the caret at its end.
void SetText(EditState& edit, const QString& text) {
    edit.text = text;
    edit.selStart = static_cast<int>(text.size());
    edit.selLength = 0;
    edit.caret = static_cast<int>(text.size());
}

// Appends `sep` and places the caret after it, dropping any selection (the character that
// follows is inserted there).
void AppendSeparator(EditState& edit, QChar sep) {
    edit.text += sep;
    edit.caret = static_cast<int>(edit.text.size());
    edit.selStart = edit.caret;
    edit.selLength = 0;
}

bool IsDateSeparator(QChar c, const FormatSettings& fs) {
    return c == QChar(u'/') || c == QChar::fromLatin1(fs.dateSeparator);
}

// "+" and "-" open the step input, except the one the field shows as its separator: in a
// "yyyy-mm-dd" field "-" separates the parts, as it is shown.
std::optional<FilterAction> StepKey(QChar ch, char separator) {
    if (ch == QChar::fromLatin1(separator)) return std::nullopt;
    if (ch == QChar(u'+')) return FilterAction::StepInputPlus;
    if (ch == QChar(u'-')) return FilterAction::StepInputMinus;
    return std::nullopt;
}

// The separator typed at the end of the text moves to the next part: accepted where the part
// before it is complete (the text ends just before a separator's place); a part of one digit
// whose place holds two gets its leading zero first ("2026-3" -> "2026-03-"). `places` are the
// 0-based positions of the separators in the field's fixed layout. Refused elsewhere, and over a
// selection or away from the end of the text, where it would not move on to a part.
void TypeSeparator(EditState& edit, QChar& ch, std::initializer_list<qsizetype> places) {
    const qsizetype length = edit.text.size();
    if (!edit.HasSelection() && edit.caret == length) {
        qsizetype partStart = 0;
        for (const qsizetype place : places) {
            if (place < 0) break;
            if (length == place) return;
            if (place - partStart == 2 && length == partStart + 1) {
                edit.text.insert(partStart, QChar(u'0'));
                edit.caret = static_cast<int>(edit.text.size());
                edit.selStart = edit.caret;
                return;
            }
            partStart = place + 1;
        }
    }
    ch = QChar(0);
}

}  // namespace

FilterAction DateKeyFilter(EditState& edit, QChar& ch, const FormatSettings& fs,
                           const LocalDateTime& now) {
    if (const std::optional<FilterAction> step = StepKey(ch, fs.dateSeparator)) {
        ch = QChar(0);
        return *step;
    }
    if (ch == QChar(kBackspace)) return FilterAction::None;
    const QString format = FromStd(fs.shortDateFormat);
    const qsizetype length = format.size();
    qsizetype p1 = -1;
    qsizetype p2 = -1;  // 1-based positions of the first two separators
    for (qsizetype i = 0; i < length; ++i) {
        if (!IsDateSeparator(format[i], fs)) continue;
        if (p1 < 0) {
            p1 = i + 1;
        } else {
            p2 = i + 1;
            break;
        }
    }
    if (ch == QChar::fromLatin1(fs.dateSeparator) && p1 > 0) {
        TypeSeparator(edit, ch, {p1 - 1, p2 > 0 ? p2 - 1 : -1});
        return FilterAction::None;
    }
    if (ch.isDigit() && ch.unicode() < 128) {
        if (edit.text.size() >= length && !edit.HasSelection()) {
            ch = QChar(0);
            return FilterAction::None;
        }
        const QChar sep = QChar::fromLatin1(fs.dateSeparator);
        if (p1 > 0 && edit.text.size() == p1 - 1) {
            AppendSeparator(edit, sep);
        } else if (p2 > 0 && edit.text.size() == p2 - 1) {
            AppendSeparator(edit, sep);
        }
        return FilterAction::None;
    }
    const QChar upper = ch.toUpper();
    if (upper == QChar(kTodayLetter)) {
        SetText(edit, FromStd(FormatDateTime(fs.shortDateFormat, now, fs)));
    } else if (upper == QChar(kYesterdayLetter)) {
        SetText(edit, FromStd(FormatDateTime(fs.shortDateFormat, ShiftDays(now, -1), fs)));
    } else if (upper == QChar(kTomorrowLetter)) {
        SetText(edit, FromStd(FormatDateTime(fs.shortDateFormat, ShiftDays(now, 1), fs)));
    }
    ch = QChar(0);
    return FilterAction::None;
}

FilterAction TimeKeyFilter(EditState& edit, QChar& ch, const FormatSettings& fs,
                           const LocalDateTime& now) {
    if (const std::optional<FilterAction> step = StepKey(ch, fs.timeSeparator)) {
        ch = QChar(0);
        return *step;
    }
    if (ch == QChar(kBackspace)) return FilterAction::None;
    if (ch == QChar::fromLatin1(fs.timeSeparator)) {
        TypeSeparator(edit, ch, {2});
        return FilterAction::None;
    }
    if (ch.toUpper() == QChar(kNowLetter)) {
        SetText(edit, FromStd(FormatDateTime(fs.longTimeFormat, now, fs)).left(5));
        ch = QChar(0);
        return FilterAction::None;
    }
    if (ch.isDigit() && ch.unicode() < 128) {
        if (edit.HasSelection()) return FilterAction::None;
        if (edit.text.size() < 5) {
            if (edit.text.size() == 2) AppendSeparator(edit, QChar::fromLatin1(fs.timeSeparator));
            return FilterAction::None;
        }
    }
    ch = QChar(0);
    return FilterAction::None;
}

int MaskDecimals(const QString& mask) {
    const qsizetype comma = mask.indexOf(QChar(u','));
    if (comma < 0) return 0;
    return static_cast<int>(mask.mid(comma + 1).trimmed().size());
}

void NumericKeyFilter(EditState& edit, const QString& mask, QChar& ch, const FormatSettings& fs) {
    if (ch == QChar(kBackspace)) return;
    const QChar sep = QChar::fromLatin1(fs.decimalSeparator);
    const bool allowed = ch == QChar(u'-') || (ch.isDigit() && ch.unicode() < 128) || ch == sep;
    if (allowed && edit.HasSelection()) return;
    const auto reject = [&ch] { ch = QChar(0); };
    if (!allowed) return reject();
    const qsizetype maxLength = mask.size();
    const int decimals = MaskDecimals(mask);
    if (edit.text.size() >= maxLength) return reject();
    if (ch == QChar(u'-') && !edit.text.isEmpty()) return reject();
    const bool hasSep = edit.text.contains(sep);
    if (ch == sep && (edit.text.isEmpty() || decimals == 0 || hasSep)) return reject();
    if (!hasSep && edit.text.size() == maxLength - decimals - 1 && ch != sep && decimals > 0) {
        AppendSeparator(edit, sep);
    }
}

void LetterPairKeyFilter(EditState& edit, QChar first, QChar second, QChar& ch) {
    if (ch == QChar(kBackspace)) return;
    const QChar upper = ch.toUpper();
    if ((upper == first.toUpper() || upper == second.toUpper()) &&
        (edit.text.isEmpty() || edit.HasSelection())) {
        ch = upper;
        return;
    }
    ch = QChar(0);
}

namespace {

// The platform edit's insert of a typed character: over the selection, or at the caret.
void InsertAtCaret(EditState& edit, QChar ch) {
    if (edit.HasSelection()) {
        edit.text.remove(edit.selStart, edit.selLength);
        edit.caret = edit.selStart;
    }
    edit.caret = std::clamp(edit.caret, 0, static_cast<int>(edit.text.size()));
    edit.text.insert(edit.caret, ch);
    ++edit.caret;
    edit.selStart = edit.caret;
    edit.selLength = 0;
}

// True when the filter, given the next digit, would first put `ch` at the end of the text by
// itself: a separator that may stand in entered text although typing it is refused.
bool FilterPlacesItself(const EditState& edit, QChar ch, const CharFilter& filter) {
    if (ch.isLetterOrNumber()) return false;
    EditState probe = edit;
    QChar digit(u'0');
    if (filter(probe, digit) != FilterAction::None || digit == QChar(0)) return false;
    return probe.text == edit.text + ch;
}

}  // namespace

std::optional<EditState> FilterEnteredText(const EditState& start, const QString& text,
                                           const CharFilter& filter, int maxLength) {
    EditState edit = start;
    qsizetype allowedSeparatorAt = -1;  // one self-placed separator per place
    for (const QChar original : text) {
        if (filter && original.unicode() < 32) return std::nullopt;
        QChar ch = original;
        if (filter) {
            EditState next = edit;
            const FilterAction action = filter(next, ch);
            if (action != FilterAction::None) return std::nullopt;
            if (ch == QChar(0)) {
                if (allowedSeparatorAt == edit.text.size() ||
                    !FilterPlacesItself(edit, original, filter)) {
                    return std::nullopt;
                }
                allowedSeparatorAt = edit.text.size();
                continue;
            }
            edit = next;
        }
        InsertAtCaret(edit, ch);
        if (edit.text.size() > maxLength) return std::nullopt;
    }
    return edit;
}

}  // namespace tw::controls
