// The instrument's raw temperature byte and degrees Fahrenheit, by linear interpolation in the
// sensor's 18-row table.
#pragma once

#include <cstdint>

namespace tw {

struct TempRow {
    int32_t celsius;
    int32_t fahrenheit;
    int32_t raw;
};

constexpr TempRow kTempTable[18] = {
    {0, 32, 19},    {5, 41, 23},    {10, 50, 28},   {15, 59, 35},   {20, 68, 44},
    {25, 77, 56},   {30, 86, 69},   {35, 95, 81},   {40, 104, 94},  {45, 113, 112},
    {50, 122, 131}, {55, 131, 150}, {60, 140, 169}, {65, 149, 194}, {70, 158, 219},
    {71, 160, 222}, {75, 167, 244}, {77, 171, 255},
};

// Values below the first key are extrapolated along rows 0 and 1; values above the last key give
// the last row's value.
int32_t RawToFahrenheit(int32_t raw);
int32_t FahrenheitToRaw(int32_t fahrenheit);

}  // namespace tw
