// Rewriting of the short date format to fixed positions, and taking it from a locale pattern.
#include <cctype>

#include "platform/DateFormat.h"

namespace tw {
namespace {

constexpr int kWidth = 10;

struct Field {
    int position = -1;  // 1-based position of the first occurrence
    int count = 0;      // occurrences in the whole format
};

// Moves the fields in `others` that lie after `field` by the characters `field` lacks.
void Widen(const Field& field, int wanted, Field& other1, Field& other2) {
    if (field.count >= wanted) return;
    const int shift = wanted - field.count;
    if (other1.position > field.position) other1.position += shift;
    if (other2.position > field.position) other2.position += shift;
}

bool Write(std::string& target, const Field& field, char letter, int width) {
    if (field.position < 1 || field.position + width - 1 > kWidth) return false;
    target.replace(static_cast<size_t>(field.position - 1), static_cast<size_t>(width),
                   static_cast<size_t>(width), letter);
    return true;
}

bool Holds(const std::string& s, const Field& field, char letter, int width) {
    return s.compare(static_cast<size_t>(field.position - 1), static_cast<size_t>(width),
                     std::string(static_cast<size_t>(width), letter)) == 0;
}

// Whether dates formatted with the (normalised) short date format of `fs` parse back to
// themselves. Fields written without a separator between them ("yyyyMMdd", a customised
// Windows format) or a number as literal text before the date give texts that cannot be typed
// back.
bool DatesRoundTrip(const FormatSettings& fs) {
    // This year's dates, so that a two-digit year is placed back into the same year.
    const int year = Now().year;
    const LocalDateTime samples[] = {{year, 3, 5, 0, 0, 0, 0}, {year, 12, 28, 0, 0, 0, 0}};
    for (const LocalDateTime& d : samples) {
        LocalDateTime back;
        if (!TryStrToDate(FormatDateTime(fs.shortDateFormat, d, fs), back, fs)) return false;
        if (back.year != d.year || back.month != d.month || back.day != d.day) return false;
    }
    return true;
}

}  // namespace

std::string NormalizeDateFormat(std::string_view format, char separator) {
    // The separator is copied into the format, so it must be a character that formatting
    // reproduces as itself ("/" stands for the date separator, which it is here).
    if (std::isalpha(static_cast<unsigned char>(separator)) || separator == '"' ||
        separator == '\'' || separator == ':' || separator == '\0') {
        return {};
    }
    Field day, month, year;
    for (size_t i = 0; i < format.size(); ++i) {
        Field* f = nullptr;
        switch (std::toupper(static_cast<unsigned char>(format[i]))) {
            case 'D':
                f = &day;
                break;
            case 'M':
                f = &month;
                break;
            case 'Y':
                f = &year;
                break;
            default:
                continue;
        }
        if (f->position < 0) f->position = static_cast<int>(i) + 1;
        ++f->count;
    }
    if (day.count == 0 || month.count == 0 || year.count == 0) return {};

    // Each widening sees the positions as the previous one left them.
    Widen(year, 4, month, day);
    Widen(month, 2, year, day);
    Widen(day, 2, year, month);

    std::string result(kWidth, separator);
    if (!Write(result, day, 'd', 2) || !Write(result, month, 'm', 2) ||
        !Write(result, year, 'y', 4)) {
        return {};
    }
    // Fields that overlap (possible only for odd formats with repeated letters) would leave a
    // field cut short; such a format is not usable.
    if (!Holds(result, day, 'd', 2) || !Holds(result, month, 'm', 2) ||
        !Holds(result, year, 'y', 4)) {
        return {};
    }
    const size_t last = result.find_last_not_of(separator);
    result.erase(last + 1);
    return result;
}

void NormalizeShortDateFormat(FormatSettings& fs) {
    const std::string normalized = NormalizeDateFormat(fs.shortDateFormat, fs.dateSeparator);
    if (!normalized.empty()) fs.shortDateFormat = normalized;
}

bool ApplyLocaleShortDatePattern(std::string_view localePattern, FormatSettings& fs) {
    std::string format;
    char separator = 0;
    bool seenDay = false, seenMonth = false, seenYear = false;
    // Appends a literal character so that formatting reproduces it.
    const auto appendLiteral = [&format, &separator](char c) {
        if (c == '/' && separator == '/') {
            format += c;  // "/" stands for the date separator, which is "/" here
        } else if (c == '/' || c == ':') {
            format += '"';
            format += c;
            format += '"';
        } else if (c == '"') {
            format += "'\"'";
        } else {
            format += c;
        }
    };
    size_t i = 0;
    while (i < localePattern.size()) {
        const char c = localePattern[i];
        if (c == '\'') {
            // Quoted literal text; '' is a quote character.
            const size_t close = localePattern.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            const std::string_view literal = localePattern.substr(i + 1, close - i - 1);
            if (literal.empty()) {
                format += "\"'\"";
            } else if (literal.find('"') == std::string_view::npos) {
                format += '"';
                format += literal;
                format += '"';
            } else if (literal.find('\'') == std::string_view::npos) {
                format += '\'';
                format += literal;
                format += '\'';
            } else {
                return false;
            }
            i = close + 1;
            continue;
        }
        size_t count = 1;
        while (i + count < localePattern.size() && localePattern[i + count] == c) ++count;
        if (c == 'd' && count <= 2) {
            seenDay = true;
            format.append(count, 'd');
        } else if ((c == 'M' || c == 'L') && count <= 2) {
            seenMonth = true;
            format.append(count, 'm');
        } else if (c == 'y') {
            seenYear = true;
            format.append(count == 2 ? 2 : 4, 'y');  // "y" alone is the full year
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            return false;  // names, eras, weekdays: not a numeric date
        } else {
            // The first character after the first field is the separator.
            if (separator == 0 && (seenDay || seenMonth || seenYear)) separator = c;
            for (size_t k = 0; k < count; ++k) appendLiteral(c);
        }
        i += count;
    }
    // The separator is one character; a multi-byte one (CJK year/month marks) cannot serve.
    if (!seenDay || !seenMonth || !seenYear || separator < 0x20 || separator > 0x7E) return false;
    // The date fields type into fixed positions: a format that cannot be brought to them
    // ("yyyy. mm. dd.", wider than ten characters) would garble what is typed, and one in which
    // typed dates cannot be read is of no use either. Either way the caller falls back to a
    // format every field can type.
    FormatSettings trial = fs;
    trial.shortDateFormat = NormalizeDateFormat(format, separator);
    trial.dateSeparator = separator;
    if (trial.shortDateFormat.empty() || !DatesRoundTrip(trial)) return false;
    fs.shortDateFormat = format;
    fs.dateSeparator = separator;
    return true;
}

}  // namespace tw
