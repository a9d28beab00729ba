/*
 * Checks the two lookups over kTempTable between raw readings and Fahrenheit degrees, for values
 * between rows and beyond either end, and that every row converts both ways to its partner.
 */
#include <gtest/gtest.h>

#include "link/TempTable.h"

namespace tw {
namespace {

struct Conversion {
    int32_t in;
    int32_t out;
};

TEST(TempTable, RawToFahrenheit) {
    // Raw values from 254 up, even 1000, all give 171 degrees, and raw 0 gives -11.
    const Conversion cases[] = {{19, 32},   {20, 34},   {21, 36},   {22, 39},  {100, 107},
                                {200, 151}, {254, 171}, {255, 171}, {10, 12},  {0, -11},
                                {256, 171}, {1000, 171}};
    for (const auto& c : cases) EXPECT_EQ(RawToFahrenheit(c.in), c.out) << "raw " << c.in;
}

TEST(TempTable, FahrenheitToRaw) {
    // Degrees that fall between rows give a nearby row's raw value, as 33 gives 19. The top row's
    // 171 degrees gives raw 255.
    const Conversion cases[] = {{32, 19},   {33, 19},   {36, 21},  {50, 28}, {100, 88},
                                {150, 197}, {160, 222}, {170, 252}, {171, 255}, {20, 14},
                                {0, 5},     {120, 127}, {130, 148}, {140, 169}};
    for (const auto& c : cases) EXPECT_EQ(FahrenheitToRaw(c.in), c.out) << c.in << " F";
}

TEST(TempTable, EveryKeyConvertsToItsRow) {
    for (const TempRow& row : kTempTable) {
        EXPECT_EQ(RawToFahrenheit(row.raw), row.fahrenheit);
        EXPECT_EQ(FahrenheitToRaw(row.fahrenheit), row.raw);
    }
}

}  // namespace
}  // namespace tw
