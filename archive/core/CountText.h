// Counts and amounts as the archive window and the command line's archive commands write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tw::archive {

// A count with its noun in the number the count needs: "1 record", "2 records", "0 records".
std::string Counted(int64_t count, std::string_view one, std::string_view many);

// Minutes as hours with one decimal: 1343 -> "22.4".
std::string HoursText(int64_t minutes);

// What the two hour figures of an instrument are, in the window's column tool tips and the
// manual page's words.
extern const char kCounterHoursTitle[];  // "Counter hours"
extern const char kCounterHoursMeaning[];
extern const char kSessionHoursTitle[];  // "Session hours"
extern const char kSessionHoursMeaning[];

}  // namespace tw::archive
