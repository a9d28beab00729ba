// Parsing of typed dates and times, and the platform's conversion error texts.
#include <cctype>

#include "platform/DateFormat.h"

namespace tw {
namespace {

enum class DateOrder { kDayMonthYear, kMonthDayYear, kYearMonthDay };

// The order of the fields is that of the first day, month or year letter of the short date
// format (quoted text skipped); month-day-year when the format has none.
DateOrder OrderOf(std::string_view format) {
    char quote = 0;
    for (const char c : format) {
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        switch (std::toupper(static_cast<unsigned char>(c))) {
            case '"':
            case '\'':
                quote = c;
                break;
            case 'D':
                return DateOrder::kDayMonthYear;
            case 'M':
                return DateOrder::kMonthDayYear;
            case 'Y':
                return DateOrder::kYearMonthDay;
            default:
                break;
        }
    }
    return DateOrder::kMonthDayYear;
}

// The character written between the first two fields of the format, when the format spells it
// out instead of using "/" (the placeholder for the date separator); 0 otherwise.
char LiteralSeparatorOf(std::string_view format) {
    size_t i = 0;
    while (i < format.size() && !std::isalpha(static_cast<unsigned char>(format[i]))) ++i;
    while (i < format.size() && std::isalpha(static_cast<unsigned char>(format[i]))) ++i;
    if (i >= format.size()) return 0;
    const char c = format[i];
    return c == '/' || c == '"' || c == '\'' ? 0 : c;
}

class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    // Up to four digits after optional blanks.
    bool Number(int& value, int& digits) {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos_ < text_.size() && digits < 4 &&
               std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        return digits > 0;
    }

    // One of the separators (0 = none) after optional blanks; blanks alone count as a blank
    // separator.
    bool Separator(char first, char second = 0) {
        const size_t start = pos_;
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] != 0 &&
            (text_[pos_] == first || text_[pos_] == second)) {
            ++pos_;
            return true;
        }
        if (pos_ > start && (first == ' ' || second == ' ')) return true;
        pos_ = start;
        return false;
    }

    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }

  private:
    std::string_view text_;
    size_t pos_ = 0;
};

int ExpandYear(int year, int digits, const FormatSettings& fs) {
    if (digits > 2) return year;
    const int window = fs.twoDigitYearCenturyWindow > 0 ? fs.twoDigitYearCenturyWindow : 0;
    const int base = Now().year - window;
    year += base / 100 * 100;
    if (window > 0 && year < base) year += 100;
    return year;
}

}  // namespace

bool TryStrToDate(std::string_view text, LocalDateTime& out, const FormatSettings& fs) {
    const DateOrder order = OrderOf(fs.shortDateFormat);
    const char sep = fs.dateSeparator;
    const char literalSep = LiteralSeparatorOf(fs.shortDateFormat);
    Scanner s(text);
    int n1 = 0, n2 = 0, n3 = 0, digits1 = 0, digits2 = 0, digits3 = 0;
    if (!s.Number(n1, digits1) || !s.Separator(sep, literalSep) || !s.Number(n2, digits2)) {
        return false;
    }
    int year = 0, month = 0, day = 0;
    if (s.Separator(sep, literalSep) && s.Number(n3, digits3)) {
        switch (order) {
            case DateOrder::kDayMonthYear:
                day = n1, month = n2, year = ExpandYear(n3, digits3, fs);
                break;
            case DateOrder::kMonthDayYear:
                month = n1, day = n2, year = ExpandYear(n3, digits3, fs);
                break;
            case DateOrder::kYearMonthDay:
                year = ExpandYear(n1, digits1, fs), month = n2, day = n3;
                break;
        }
        s.Separator(sep, literalSep);  // a closing separator is tolerated
    } else {
        // Day and month only (a closing separator tolerated): the current year.
        year = Now().year;
        if (order == DateOrder::kDayMonthYear) {
            day = n1, month = n2;
        } else {
            month = n1, day = n2;
        }
    }
    if (!s.AtEnd() || !IsValidDate(year, month, day)) return false;
    out.year = year;
    out.month = month;
    out.day = day;
    return true;
}

bool TryStrToTime(std::string_view text, LocalDateTime& out, const FormatSettings& fs) {
    Scanner s(text);
    int hour = 0, minute = 0, second = 0, millisecond = 0, digits = 0;
    if (!s.Number(hour, digits)) return false;
    if (s.Separator(fs.timeSeparator)) {
        if (!s.Number(minute, digits)) return false;
        if (s.Separator(fs.timeSeparator)) {
            if (!s.Number(second, digits)) return false;
            if (s.Separator(fs.decimalSeparator) && !s.Number(millisecond, digits)) return false;
        }
    }
    if (!s.AtEnd() || hour > 23 || minute > 59 || second > 59 || millisecond > 999) return false;
    out.hour = hour;
    out.minute = minute;
    out.second = second;
    out.millisecond = millisecond;
    return true;
}

std::string InvalidDateMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid date";
}

std::string InvalidTimeMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid time";
}

}  // namespace tw
