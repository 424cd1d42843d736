// The scale the OLE item's properties would apply: relative to the current extent or to the
// natural size, MulDiv's rounding, and no scale at all.
#include <gtest/gtest.h>

#include "document/pw_cntr_item.h"
#include "views/ole_properties.h"

namespace {

SIZE Extent(const CPWCntrItem& item) {
  int e[2] = {};
  item.GetItemExtent(e);
  return SIZE{e[0], e[1]};
}

TEST(OleApplyScale, TwiceThenHalfReturnsToTheFirstSizeWithinRounding) {
  struct Case {
    SIZE start;
    int up, down;
  } cases[] = {{{120, 80}, 200, 50}, {{33, 17}, 300, 33}, {{7, 5}, 150, 67}};
  for (const Case& c : cases) {
    CPWCntrItem item;
    item.SetItemExtent(c.start.cx, c.start.cy);
    EXPECT_TRUE(OnApplyScale(&item, c.up, FALSE));
    EXPECT_EQ(Extent(item).cx, (c.start.cx * c.up + 50) / 100);
    EXPECT_TRUE(OnApplyScale(&item, c.down, FALSE));
    EXPECT_LE(std::abs(Extent(item).cx - c.start.cx), 1) << c.start.cx;
    EXPECT_LE(std::abs(Extent(item).cy - c.start.cy), 1) << c.start.cy;
  }
}

TEST(OleApplyScale, MinusOneChangesNothing) {
  CPWCntrItem item;
  item.SetItemExtent(90, 40);
  EXPECT_TRUE(OnApplyScale(&item, kNoScale, TRUE));
  EXPECT_EQ(Extent(item).cx, 90);
  EXPECT_EQ(Extent(item).cy, 40);
}

// Relative scaling starts from the natural size: an item without a cached picture to size from
// keeps its rectangle, so the scale applies to the extent its return leaves.
TEST(OleApplyScale, RelativeScalingStartsFromTheNaturalSize) {
  CPWCntrItem item;
  item.SetItemRect(RECT{0, 0, 100, 60});
  OnApplyScale(&item, 300, FALSE);
  ASSERT_EQ(Extent(item).cx, 300);
  // Back to the rectangle's size first, then 50 percent of it.
  item.SetItemRect(RECT{0, 0, 100, 60});
  OnApplyScale(&item, 50, TRUE);
  EXPECT_EQ(Extent(item).cx, 50);
  EXPECT_EQ(Extent(item).cy, 30);
}

}  // namespace
