/*
 * Checks that Counted joins a count with its singular or plural phrase, and that HoursText writes
 * minutes as hours with one decimal.
 */
#include <gtest/gtest.h>

#include "archive/core/CountText.h"

namespace tw::archive::test {
namespace {

// Counts with their nouns, and minutes as hours, as the archive window and the command line
// write them.
TEST(CountText, NounsAndHours) {
    // Each case gives a count, the phrase used for one, the phrase used for many, and the exact
    // text expected.
    struct Case {
        int64_t count;
        const char* one;
        const char* many;
        const char* text;
    };
    const Case cases[] = {
        {0, "record", "records", "0 records"},
        {1, "record", "records", "1 record"},
        {2, "record", "records", "2 records"},
        {1, "new session", "new sessions", "1 new session"},
        {11, "file", "files", "11 files"},
        {1, "entry", "entries", "1 entry"},
        {-1, "file", "files", "-1 files"},
        {1, "was archived already", "were archived already", "1 was archived already"},
        {3, "was archived already", "were archived already", "3 were archived already"},
    };
    // Only a count of exactly 1 takes `one`; 0, 11 and -1 all take `many`.
    for (const Case& c : cases) EXPECT_EQ(Counted(c.count, c.one, c.many), c.text);
    EXPECT_EQ(HoursText(0), "0.0");
    // 5 minutes is 0.083 hours, shown rounded as 0.1; 1343 minutes is 22.38 hours, shown as 22.4.
    EXPECT_EQ(HoursText(5), "0.1");
    EXPECT_EQ(HoursText(1343), "22.4");
    EXPECT_EQ(HoursText(38400), "640.0");
}

}  // namespace
}  // namespace tw::archive::test
