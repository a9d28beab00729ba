#include "archive/core/TimeText.h"

#include <cctype>
#include <cstdio>

#include "viewer/core/DateText.h"

namespace tw::archive {

std::string MinuteText(const LocalDateTime& t) { return viewer::IsoMinute(t); }

std::string SecondText(const LocalDateTime& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

int64_t InstrumentMinutes(const LocalDateTime& t) {
    const int64_t days =
        DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) -
        DaysFromCivil(2000, 1, 1);
    return days * 1440 + t.hour * 60 + t.minute;
}

std::optional<LocalDateTime> ParseIsoDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int fields[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int f = 0; f < 3; ++f) {
        for (std::size_t i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
            fields[f] = fields[f] * 10 + (text[i] - '0');
        }
    }
    if (!IsValidDate(fields[0], fields[1], fields[2])) return std::nullopt;
    return LocalDateTime{fields[0], fields[1], fields[2], 0, 0, 0, 0};
}

}  // namespace tw::archive
