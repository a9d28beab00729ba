// Placement of the Debug page's controls on pages of different sizes.
#include <gtest/gtest.h>

#include "viewer/window/DebugPage.h"

namespace tw::viewer {
namespace {

TEST(DebugPageLayout, DesignedPlacesAndGrowth) {
    struct LayoutCase {
        QSize page;
        QRect da, memo, cl;
    };
    const LayoutCase cases[] = {
        // The designed page: the designed places.
        {kDebugPageDesign, {12, 6, 817, 223}, {6, 234, 967, 289}, {12, 534, 961, 150}},
        // Smaller pages keep them (and clip).
        {{600, 400}, {12, 6, 817, 223}, {6, 234, 967, 289}, {12, 534, 961, 150}},
        // 100 more pixels each way: 50 taller dump, 50 taller log moved 50 down, table 100 down;
        // log and table 100 wider.
        {{1085, 796}, {12, 6, 817, 273}, {6, 284, 1067, 339}, {12, 634, 1061, 150}},
        // An odd extra height goes to the log.
        {{985, 697}, {12, 6, 817, 223}, {6, 234, 967, 290}, {12, 535, 961, 150}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page.width() << "x" << c.page.height());
        const DebugPageGeometry g = LayoutDebugPage(c.page);
        EXPECT_EQ(g.da, c.da);
        EXPECT_EQ(g.Memo1, c.memo);
        EXPECT_EQ(g.cl, c.cl);
        // The controls never overlap.
        EXPECT_LT(g.da.bottom(), g.Memo1.top());
        EXPECT_LT(g.Memo1.bottom(), g.cl.top());
    }
}

}  // namespace
}  // namespace tw::viewer
