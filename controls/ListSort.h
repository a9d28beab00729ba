// Sorting of the list view by a column: how a column's kind (date, number or text) is found, the
// three comparisons, and the per-column direction states of the header clicks. No widget here;
// only QtCore strings and the collator.
//
// Text comparison: a QCollator for the default QLocale (QLocale::setDefault; the system locale
// unless the program sets another), case-sensitive, numeric mode off, punctuation not ignored.
// It orders words as a reader of that locale expects, like the platform's locale-aware byte
// string comparison the forms were made for.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <functional>

namespace tw::controls {

enum class SortKind { Text, Number, Date };

struct SortKindRules {
    // True when the text converts as a date with the short date format. When empty, the
    // platform's date parser with the process-wide format settings is used.
    std::function<bool(const QString&)> isDate;
    // Decimal separator accepted in numbers; QChar() takes the process-wide one.
    QChar decimalSeparator;
};

// True when the text converts as a floating-point number: blanks around it allowed, optional
// sign, digits with at most one decimal separator, optional exponent.
bool IsFloatText(const QString& text, QChar decimalSeparator);

// The kind of a column from its texts in item order. A text is date-like when it is a date of ten
// characters in the short date format, alone or followed by a blank and a time ("hh:nn" or
// "hh:nn:ss", with ":" or the time separator). Column 0 holds the captions, where an
// empty text counts as date-like and numeric; in a sub-item column an empty text only sets
// numeric. Examining stops at the first text that is neither date-like nor numeric, and the
// flags as they stand then decide: numeric and not date-like -> Number, date-like -> Date,
// otherwise Text. No texts -> Text.
SortKind DetectSortKind(const QStringList& texts, bool captionColumn,
                        const SortKindRules& rules = {});

// The keys the comparisons work on: numbers left-padded with "0" to 20 characters (longer texts
// unchanged); dates as "yyyymmdd", read in the program's short date format, followed by
// "hhnnss" when a time follows the date (a text that does not read as one: characters 7-10,
// 4-5, 1-2, as of "dd.mm.yyyy"), an empty text as "00000000".
QString NumberSortKey(const QString& text);
QString DateSortKey(const QString& text);

// The locale-aware text comparison described above: < 0, 0, > 0.
int CompareText(const QString& a, const QString& b);

// Compares two cell texts for the kind; a descending sort negates the result.
int CompareCells(SortKind kind, const QString& a, const QString& b, bool descending);

// One "0"/"1" per column: "1" when the next header click on that column sorts descending.
class ColumnSortStates {
  public:
    const QStringList& States() const { return states_; }
    // Makes the list hold one "0" per column when it is empty or its count differs.
    void Fit(int columnCount);
    // A header click: returns true for an ascending sort and flips the column's state.
    bool Toggle(int column, int columnCount);
    // Prepares the column so that the next Toggle sorts in the requested direction.
    void Prepare(int column, int columnCount, bool ascending);

  private:
    QStringList states_;
};

}  // namespace tw::controls
