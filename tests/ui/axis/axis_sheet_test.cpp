// The axis sheet's tables: the scale class of an axis record's flags, the kinds' captions and
// groups, and the axis positions of each chart type.
#include "ui/axis/axis_sheet.h"

#include <gtest/gtest.h>

namespace {

// The rows with several flags fix the precedence: 0x8 gives 3 before 0x200000 gives 5, then
// 0x100000 gives 4, then 0x4 gives 1. With none of these set the class is 2, so 0x1 | 0x10000
// gives 2, while all bits set gives 3.
TEST(AxisSheetTables, TheScaleClassFollowsTheFirstFlagInItsOrder) {
  const struct {
    uint32_t flags;
    int16_t scaleClass;
  } cases[] = {
      {0, 2},          {0x4, 1},         {0x100000, 4},          {0x200000, 5},
      {0x8, 3},        {0x8 | 0x4, 3},   {0x200000 | 0x100000, 5}, {0x100000 | 0x4, 4},
      {0xFFFFFFFF, 3}, {0x1 | 0x10000, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(GetAxisScaleClass(c.flags), c.scaleClass) << std::hex << c.flags;
}

// The caption depends on the kind alone, but the groups can depend on the chart type too. Kind 24
// appears twice for this: type 8 adds 0x80000 to the mask and 0x400000 to mask2 compared with type
// 5. Kind 7 has no caption and gives 0, yet still has groups.
TEST(AxisSheetTables, KindsGiveTheirCaptionsAndMainGroups) {
  const struct {
    int32_t kind;
    int16_t chartType;
    UINT caption;
    uint64_t mask, mask2;
  } cases[] = {
      {1, 2, 3936, 0x17FFF, 0},        {2, 2, 3937, 0x17FFF, 0},         {3, 33, 3941, 0x17FFF, 0},
      {10, 22, 1478, 0x1FFFF, 0},      {11, 22, 4300, 0x1FFFF, 0},       {18, 44, 1478, 0x10017FFF, 0},
      {19, 63, 4307, 0x17FFF, 0},      {20, 30, 4309, 0x37FFF, 0},       {21, 49, 3937, 0x57FFF, 0},
      {22, 35, 4322, 0x97FFF, 0},      {23, 25, 4322, 0x84C01, 0x24C9F}, {24, 8, 4170, 0x84C01, 0x424C9F},
      {24, 5, 4170, 0x4C01, 0x24C9F},  {29, 16, 3940, 0x4C01, 0x24C9F},  {25, 5, 4417, 0x4C01, 0x993F},
      {27, 16, 2501, 0x4C01, 0x993F},  {26, 5, 4416, 0x4C01, 0x12A5F},   {28, 16, 2502, 0x4C01, 0x12A5F},
      {32, 21, 3937, 0x20017FFF, 0},   {33, 41, 3936, 0x700000002C1ull, 0}, {34, 1, 3940, 0x17FFF, 0},
      {31, 21, 3936, 0x17FFF, 0},      {16, 39, 4303, 0x17FFF, 0},       {7, 1, 0, 0x17FFF, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AxisSheetCaption(c.kind), c.caption) << c.kind;
    const ChartAttrGroups g = AxisSheetMainGroups(c.kind, c.chartType);
    EXPECT_EQ(g.mask, c.mask) << c.kind << " " << c.chartType;
    EXPECT_EQ(g.mask2, c.mask2) << c.kind << " " << c.chartType;
  }
}

TEST(AxisSheetTables, EachChartTypeHasItsFiveAxisPositions) {
  // Both start as null so that the assertions below catch a table the call did not set.
  const uint8_t* kinds = nullptr;
  const uint8_t* orientations = nullptr;
  GetChartTypeAxisTables(&kinds, &orientations);
  ASSERT_NE(kinds, nullptr);
  ASSERT_NE(orientations, nullptr);
  // The two tables are independent: type 67 has kinds but no orientations, and type 13 fills five
  // kinds but only three orientations. A zero orientation therefore does not mean that the
  // position has no kind.
  const struct {
    int type;
    uint8_t kinds[5], orientations[5];
  } cases[] = {
      {1, {1, 2, 0, 1, 2}, {7, 8, 0, 7, 8}},      {2, {1, 2, 0, 1, 2}, {8, 7, 0, 8, 7}},
      {60, {1, 2, 0, 1, 2}, {8, 7, 0, 8, 7}},     {8, {24, 25, 26, 0, 0}, {9, 7, 8, 0, 0}},
      {13, {1, 2, 3, 2, 3}, {9, 8, 7, 0, 0}},     {22, {10, 11, 0, 0, 0}, {7, 8, 0, 0, 0}},
      {29, {27, 28, 23, 0, 0}, {7, 8, 9, 0, 0}},  {42, {20, 20, 20, 0, 0}, {7, 8, 9, 0, 0}},
      {35, {22, 25, 26, 1, 2}, {9, 7, 8, 0, 0}},  {41, {33, 33, 33, 33, 33}, {7, 8, 9, 7, 8}},
      {44, {4, 5, 18, 4, 5}, {7, 8, 9, 7, 8}},    {67, {4, 5, 0, 4, 5}, {0, 0, 0, 0, 0}},
      {65, {1, 2, 19, 1, 2}, {8, 7, 9, 8, 7}},    {66, {1, 2, 19, 1, 2}, {7, 8, 9, 7, 8}},
      {76, {4, 5, 6, 4, 5}, {7, 8, 9, 7, 8}},     {11, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {48, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},     {78, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 5; ++i) {
      // The tables are flat, five bytes for each type, with types counted from 1: type 22 starts
      // at (22 - 1) * 5 = 105. The highest type here, 78, reads up to index 389, so each table
      // needs at least 390 bytes.
      EXPECT_EQ(kinds[(c.type - 1) * 5 + i], c.kinds[i]) << c.type << " " << i;
      EXPECT_EQ(orientations[(c.type - 1) * 5 + i], c.orientations[i]) << c.type << " " << i;
    }
}

}  // namespace
