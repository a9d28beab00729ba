/*
 * Turns counts and minutes into display text and holds the titles and meanings of the two hour
 * figures.
 */
#include "archive/core/CountText.h"

#include <cstdio>

namespace tw::archive {

const char kCounterHoursTitle[] = "Counter hours";
const char kCounterHoursMeaning[] =
    "the instrument's own operating-time counter, as its newest download that holds one says";
const char kSessionHoursTitle[] = "Session hours";
const char kSessionHoursMeaning[] = "its archived sessions' durations added up";

std::string Counted(int64_t count, std::string_view one, std::string_view many) {
    // Only exactly 1 takes the singular; 0 and negative counts take the plural.
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string HoursText(int64_t minutes) {
    char text[32];
    // %.1f rounds to one decimal: 90 gives "1.5", 1343 gives 22.383 and so "22.4".
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(minutes) / 60.0);
    return text;
}

}  // namespace tw::archive
