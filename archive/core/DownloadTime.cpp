/*
 * Reads when a download was made, either from a file name or from a header's date and time texts,
 * and gives a LocalDateTime to the minute or nullopt. The name is searched from its end for a
 * "_yyyymmdd_hhnn" group. The header's texts are split into runs of digits, and the date's order
 * is chosen by where the four-digit year stands and by the separator. Both paths end in Checked,
 * so an impossible date or time gives nullopt.
 */
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/core/Import.h"
#include "platform/DateFormat.h"

namespace tw::archive {

namespace {

bool AllDigits(const std::string& s, std::size_t from, std::size_t n) {
    // Keeps the scan inside the string, so a group cut short at the end of the name is refused.
    if (from + n > s.size()) return false;
    for (std::size_t i = from; i < from + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    }
    return true;
}

int Number(const std::string& s, std::size_t from, std::size_t n) {
    int v = 0;
    // Callers check the digits with AllDigits first, so each character here is '0' to '9'.
    for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

std::optional<LocalDateTime> Checked(int y, int mo, int d, int h, int mi) {
    if (!IsValidDate(y, mo, d) || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
    return LocalDateTime{y, mo, d, h, mi, 0, 0};
}

}  // namespace

std::optional<LocalDateTime> DownloadTimeFromName(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    // The last "_yyyymmdd_hhnn" that the end of the name or a '_' or '.' follows.
    for (std::size_t at = name.rfind('_'); at != std::string::npos && at > 0;
         at = name.rfind('_', at - 1)) {
        // Example "X_20240315_0930.DataLog": at is 10, and name[1] is the '_' before the date. The
        // test at < 9 keeps at - 9 from wrapping.
        if (at < 9 || name[at - 9] != '_' || !AllDigits(name, at - 8, 8) ||
            !AllDigits(name, at + 1, 4)) {
            continue;
        }
        const std::size_t after = at + 5;
        // "_0930x" is refused, and the search goes on to an earlier '_'.
        if (after < name.size() && name[after] != '_' && name[after] != '.') continue;
        const std::size_t d = at - 8;
        if (auto t = Checked(Number(name, d, 4), Number(name, d + 4, 2), Number(name, d + 6, 2),
                             Number(name, at + 1, 2), Number(name, at + 3, 2))) {
            return t;
        }
    }
    return std::nullopt;
}

std::optional<LocalDateTime> DownloadTimeFromHeader(const std::string& date,
                                                    const std::string& time) {
    // The numbers of a text and the first separator between them.
    const auto numbers = [](const std::string& text, char& separator) {
        // A new part starts only after a non-empty one, so a run of several separators counts
        // once. "12 / 5" gives {"12","5"} with separator ' '.
        std::vector<std::string> parts(1);
        separator = '\0';
        for (char c : text) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                parts.back() += c;
            } else if (!parts.back().empty()) {
                if (separator == '\0') separator = c;
                parts.emplace_back();
            }
        }
        if (parts.back().empty()) parts.pop_back();
        return parts;
    };
    char dateSeparator = '\0';
    char timeSeparator = '\0';
    const std::vector<std::string> d = numbers(date, dateSeparator);
    const std::vector<std::string> t = numbers(time, timeSeparator);
    // Any seconds after the hour and minute are ignored.
    if (d.size() != 3 || t.size() < 2) return std::nullopt;
    for (const std::string& part : d) {
        if (part.size() > 4) return std::nullopt;
    }
    for (const std::string& part : t) {
        if (part.size() > 2) return std::nullopt;
    }
    // Parts have at most four digits, so stoi cannot overflow.
    const auto n = [](const std::string& s) { return std::stoi(s); };
    const int h = n(t[0]);
    const int mi = n(t[1]);
    if (d[0].size() == 4) return Checked(n(d[0]), n(d[1]), n(d[2]), h, mi);
    if (d[2].size() != 4) return std::nullopt;  // a two-digit year: the century is a guess
    if (dateSeparator == '/') {
        // Month first, as the '/' formats mostly are; day first when that is no date.
        if (auto at = Checked(n(d[2]), n(d[0]), n(d[1]), h, mi)) return at;
    }
    // Example "25/12/2023": month 25 is no date, so this reads it as 25 December 2023.
    return Checked(n(d[2]), n(d[1]), n(d[0]), h, mi);
}

}  // namespace tw::archive
