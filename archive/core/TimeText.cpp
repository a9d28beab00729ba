/*
 * Formats LocalDateTime values as the archive's zero-padded fixed-width texts, reads them back
 * strictly, and counts minutes since 2000-01-01. ParseIsoDate and ParseSecondText first check the
 * length and the separator positions, then read the digit runs through ReadFields and reject dates
 * that IsValidDate refuses. ParseSecondText hands its first ten characters to ParseIsoDate, so
 * both accept a date by one rule.
 */
#include "archive/core/TimeText.h"

#include <cctype>
#include <cstdio>

#include "viewer/core/DateText.h"

namespace tw::archive {

std::string MinuteText(const LocalDateTime& t) { return viewer::IsoMinute(t); }

std::string SecondText(const LocalDateTime& t) {
    char text[40];
    // The zero padding keeps the fields aligned, so that two texts compare as their times do. The
    // 40-character buffer also holds the wider fields that an out-of-range value would print.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

int64_t InstrumentMinutes(const LocalDateTime& t) {
    const int64_t days =
        DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
        DaysFromCivil(2000, 1, 1);
    // Seconds and milliseconds are dropped, and times before 2000 give negative counts. For
    // example, 2000-01-02 01:30 is 1 day after the epoch, so 1 × 1440 + 60 + 30 = 1530.
    return days * 1440 + t.hour * 60 + t.minute;
}

namespace {

// The numbers written with the given digits at the given starts of `text` (the caller has
// checked its length and separators): "yyyy-mm-dd" and "hh:mm:ss" read by one rule.
template <std::size_t N>
bool ReadFields(std::string_view text, const std::size_t (&starts)[N],
                const std::size_t (&lengths)[N], int (&fields)[N]) {
    for (std::size_t f = 0; f < N; ++f) {
        fields[f] = 0;
        for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            // Signs and spaces count as non-digits and fail the read. For example, "2024" builds
            // up as 2, 20, 202, 2024.
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            fields[f] = fields[f] * 10 + (text[i] - '0');
        }
    }
    return true;
}

}  // namespace

std::optional<LocalDateTime> ParseIsoDate(std::string_view text) {
    // Wrong length or separators are rejected before any digit is read, so ReadFields never
    // indexes past the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int f[3];
    if (!ReadFields(text, {0, 5, 8}, {4, 2, 2}, f) || !IsValidDate(f[0], f[1], f[2])) {
        return std::nullopt;
    }
    return LocalDateTime{f[0], f[1], f[2], 0, 0, 0, 0};
}

std::optional<LocalDateTime> ParseSecondText(std::string_view text) {
    if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto date = ParseIsoDate(text.substr(0, 10));
    int f[3];
    // Hours must be 0 to 23, and minutes and seconds 0 to 59; a 60th second is refused.
    if (!date || !ReadFields(text, {11, 14, 17}, {2, 2, 2}, f) || f[0] > 23 || f[1] > 59 ||
        f[2] > 59) {
        return std::nullopt;
    }
    return LocalDateTime{date->year, date->month, date->day, f[0], f[1], f[2], 0};
}

}  // namespace tw::archive
