// The rules of the view's Chart menu: the chart types that take an overlay or a depth, and the
// axis sheet each axis command opens for a chart type.
#include <gtest/gtest.h>

#include "views/drawing_wnd_chart_menu.h"
#include "views/pw_view_chart_commands.h"

namespace {

// Overlay and depth are separate answers: type 26 takes an overlay but no depth, type 11 the
// reverse, and types 1, 2 and 73 take both. The type -1 must be refused by both functions rather
// than treated as a match.
TEST(ViewChartCommands, OverlayAndDepthByChartType) {
  const struct {
    int type;
    bool overlay, depth;
  } rows[] = {
      {11, false, true}, {2, true, true},    {26, true, false}, {1, true, true},   {73, true, true},
      {0, false, false}, {74, false, false}, {-1, false, false}, {5, false, false}, {61, true, false},
      {38, false, true},
  };
  for (const auto& r : rows) {
    // EXPECT lets the loop run on after a mismatch, so the type is streamed to tell which row
    // failed.
    EXPECT_EQ(ChartTypeAcceptsOverlay(r.type), r.overlay) << r.type;
    EXPECT_EQ(ChartTypeAcceptsDepth(r.type), r.depth) << r.type;
  }
}

// A sheet is chosen from the command, the chart type and the horizontal flag alone, so no view or
// window is needed. For types 1 and 2 the flag swaps positions 1 and 3 while kind and caption
// stay: the value axis of type 1 goes from position 3 to 1 when it is set.
TEST(ViewChartCommands, AxisSheetOfEachCommandAndType) {
  const struct {
    UINT command;
    int type;
    bool horizontal;
    // A row written as {} expects no sheet to open. The filled rows give open, kind, position and
    // caption.
    AxisSheetChoice sheet;
  } rows[] = {
      {kCmdValueAxis, 30, false, {true, 20, 1, 4309}},
      {kCmdValueAxis, 42, true, {true, 20, 1, 4309}},
      {kCmdValueAxis, 32, false, {true, 22, 5, 4322}},
      {kCmdValueAxis, 36, false, {true, 22, 5, 4322}},
      {kCmdValueAxis, 29, false, {true, 23, 5, 4322}},
      {kCmdValueAxis, 6, false, {true, 24, 5, 4170}},
      {kCmdValueAxis, 33, false, {true, 34, 5, 3940}},
      {kCmdValueAxis, 21, false, {true, 31, 3, 3936}},
      // Horizontal bars (type 1) and columns (type 2), and the flag that swaps them again.
      {kCmdValueAxis, 1, false, {true, 1, 3, 3936}},
      {kCmdCategoryAxis, 1, false, {true, 2, 1, 3937}},
      {kCmdValueAxis, 2, false, {true, 1, 1, 3936}},
      {kCmdCategoryAxis, 2, false, {true, 2, 3, 3937}},
      {kCmdValueAxis, 1, true, {true, 1, 1, 3936}},
      {kCmdCategoryAxis, 1, true, {true, 2, 3, 3937}},
      {kCmdValueAxis, 2, true, {true, 1, 3, 3936}},
      {kCmdCategoryAxis, 5, false, {true, 25, 3, 4417}},
      {kCmdCategoryAxis, 21, false, {true, 32, 3, 3937}},
      {kCmdXAxis, 16, false, {true, 27, 3, 3938}},
      {kCmdXAxis, 43, false, {true, 4, 1, 4332}},
      {kCmdXAxis, 44, false, {true, 4, 3, 4332}},
      {kCmdXAxis, 26, true, {true, 4, 1, 3938}},
      {kCmdYAxis, 26, false, {true, 5, 1, 3939}},
      {kCmdYAxis, 26, true, {true, 5, 3, 3939}},
      {kCmdYAxis, 43, false, {true, 5, 1, 4333}},
      {kCmdZAxis, 75, false, {true, 23, 5, 4322}},
      {kCmdZAxis, 16, false, {true, 29, 5, 3940}},
      {kCmdZAxis, 26, false, {true, 6, 5, 3940}},
      // The series axis needs an axis of kind 3 or 26 among the first three.
      {kCmdSeriesAxis, 5, false, {true, 26, 1, 4416}},
      {kCmdSeriesAxis, 2, false, {}},
      {kCmdSeriesAxis, 11, false, {}},
      {kCmdRadiusAxis, 0, false, {true, 10, 3, 1478}},
      {kCmdAngleAxis, 0, false, {true, 11, 1, 4300}},
      {kCmdSphereAxis, 0, false, {true, 16, 5, 4303}},
      {kCmdVectorAxis, 0, false, {true, 18, 5, 1478}},
      {kCmdRangeAxis, 0, false, {true, 19, 5, 4307}},
      {34471, 41, false, {true, 33, 0, 3936}},
      {34480, 41, false, {true, 33, 9, 3936}},
      // Without a chart type the type-bound axes open nothing.
      {kCmdValueAxis, 0, false, {}},
      {kCmdCategoryAxis, 79, false, {}},
  };
  for (const auto& r : rows) {
    // The last two rows of the range 34471 to 34480 differ in position by the distance of the
    // command from 34471: 34471 gives 0 and 34480 gives 9.
    const AxisSheetChoice got = ChooseAxisSheet(r.command, r.type, r.horizontal);
    EXPECT_EQ(got.open, r.sheet.open) << r.command << " " << r.type;
    // Kind, position and caption mean something just when a sheet opens. Stopping here also keeps
    // one wrong open from being reported as three more failures.
    if (!got.open || !r.sheet.open) continue;
    EXPECT_EQ(got.kind, r.sheet.kind) << r.command << " " << r.type << " " << r.horizontal;
    EXPECT_EQ(got.position, r.sheet.position) << r.command << " " << r.type << " " << r.horizontal;
    EXPECT_EQ(got.caption, r.sheet.caption) << r.command << " " << r.type << " " << r.horizontal;
  }
}

}  // namespace
