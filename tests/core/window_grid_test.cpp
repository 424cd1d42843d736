/*
 * Draws the window grid into a white 40 by 40 world and judges it by counting and locating pixels
 * of the grid colour. The fixture attaches a window record to the port, and DrawWindowGrid works
 * from the step, resolution and sub-view held there, while flags and origin come as arguments. The
 * tests cover where lines fall, what port state survives the call, and the cases that draw
 * nothing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/port_links.h"
#include "core/window_records.h"
#include "core/window_record.h"
#include "tests/toolbox/drawing_fixture.h"

namespace {

constexpr uint32_t kGrid = 0xDCDCDC;

// A white 40 x 40 world carrying a window record with a quarter-inch grid.
class WindowGridTest : public drawtest::DrawingTest {
 protected:
  void SetUp() override {
    drawtest::DrawingTest::SetUp();
    Fill(drawtest::kWhite);
    record_ = pwml_NewHandleClear(sizeof(WindowRecord));
    ASSERT_NE(record_, nullptr);
    SetPortWindowRecord(drawtest::AsGraf(port()), record_);
    WindowRecord* r = Record();
    r->gridStepH = r->gridStepV = 4608;
    r->gridStepHF = r->gridStepVF = 4608.0;
    r->subViewRect = Rect{0, 0, 40, 40};
  }
  void TearDown() override {
    // The port lets go of the record before the handle is disposed, so it is not left with a dead
    // handle.
    SetPortWindowRecord(drawtest::AsGraf(port()), nullptr);
    pwml_DisposeHandle(record_);
    drawtest::DrawingTest::TearDown();
  }
  WindowRecord* Record() const { return WindowRecordOf(record_); }

  // Columns whose every pixel inside the rows is grid, and rows likewise; nothing else grid.
  std::set<int> FullColumns(const Rect& area) const {
    // An empty area leaves full true for each column, so all 40 would be returned. The caller
    // skips this check when no grid pixels are expected.
    std::set<int> out;
    for (int x = 0; x < 40; ++x) {
      bool full = true;
      for (int y = area.top; y < area.bottom; ++y) full = full && At(x, y) == kGrid;
      if (full) out.insert(x);
    }
    return out;
  }
  std::set<int> FullRows(const Rect& area) const {
    std::set<int> out;
    for (int y = 0; y < 40; ++y) {
      bool full = true;
      for (int x = area.left; x < area.right; ++x) full = full && At(x, y) == kGrid;
      if (full) out.insert(y);
    }
    return out;
  }

  Handle record_ = nullptr;
};

TEST_F(WindowGridTest, DrawsTheLinesTheFlagsAskForInsideTheSubView) {
  struct Case {
    std::string name;
    int16_t flags;
    int16_t resolution;
    Rect area;
    Point origin;  // v, h
    std::set<int> columns, rows;
    int gridPixels;
  };
  const Rect all{0, 0, 40, 40};
  const Rect inner{10, 10, 30, 30};
  // Where both directions are drawn the crossings count once: three columns and three rows of 40
  // pixels share 9 pixels, giving 240 - 9 = 231. With the origin at 5 the lines fall at 5 and 23,
  // and the sub-view from 10 to 30 keeps just 23.
  const Case cases[] = {
      {"vertical at 72 dpi", kGridVertical, 0, all, Point{0, 0}, {0, 18, 36}, {}, 3 * 40},
      {"horizontal at 72 dpi", kGridHorizontal, 72, all, Point{0, 0}, {}, {0, 18, 36}, 3 * 40},
      {"both", kGridVertical | kGridHorizontal, 0, all, Point{0, 0}, {0, 18, 36}, {0, 18, 36},
       6 * 40 - 9},
      {"144 dpi doubles the step", kGridVertical, 144, all, Point{0, 0}, {0, 36}, {}, 2 * 40},
      {"origin moves the lines", kGridVertical, 0, all, Point{0, 5}, {5, 23}, {}, 2 * 40},
      {"clipped to the sub-view", kGridVertical | kGridHorizontal, 0, inner, Point{5, 5}, {23},
       {23}, 20 + 20 - 1},
      {"no flags", 0, 0, all, Point{0, 0}, {}, {}, 0},
      {"empty sub-view", kGridVertical, 0, Rect{10, 10, 10, 30}, Point{0, 0}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(drawtest::kWhite);
    Record()->resolution = c.resolution;
    Record()->subViewRect = c.area;
    DrawWindowGrid(drawtest::AsGraf(port()), c.flags, c.origin);
    EXPECT_EQ(drawtest::CountOf(port(), kGrid), c.gridPixels);
    EXPECT_EQ(drawtest::CountOf(port(), kGrid) + drawtest::CountOf(port(), drawtest::kWhite), 1600);
    if (c.gridPixels == 0) continue;
    const drawtest::Box box = drawtest::BoxUnlike(port(), drawtest::kWhite);
    EXPECT_GE(box.left, c.area.left);
    EXPECT_LT(box.right, c.area.right);
    EXPECT_GE(box.top, c.area.top);
    EXPECT_LT(box.bottom, c.area.bottom);
    EXPECT_EQ(FullColumns(c.area), c.columns);
    EXPECT_EQ(FullRows(c.area), c.rows);
  }
}

TEST_F(WindowGridTest, LeavesThePortAsItWas) {
  const RGBColor red = drawtest::RGBOf(drawtest::kRed);
  pwml_RGBForeColor(&red);
  pwml_PenSize(3, 3);
  PenState before{};
  pwml_GetPenState(&before);
  ASSERT_EQ(before.pnSize.h, 3);
  const Rect clip{2, 2, 20, 20};
  pwml_ClipRect(&clip);
  DrawWindowGrid(drawtest::AsGraf(port()), kGridVertical | kGridHorizontal, Point{0, 0});
  RGBColor fore{};
  pwml_GetForeColor(&fore);
  EXPECT_EQ(fore.red, red.red);
  EXPECT_EQ(fore.green, red.green);
  PenState pen{};
  pwml_GetPenState(&pen);
  EXPECT_EQ(pen.pnSize.h, 3);
  EXPECT_EQ(qdtest::BoxOf(port()->clipRgn).right, 20);
  // The grid itself ignored the caller's clip and pen.
  EXPECT_EQ(At(36, 36), kGrid);
  // Column 19 and row 1 lie beside the lines at 18 and 0, so a pen still 3 pixels wide would have
  // coloured this pixel.
  EXPECT_EQ(At(19, 1), drawtest::kWhite);
}

TEST_F(WindowGridTest, ASubPixelStepOrNoRecordDrawsNothing) {
  // Both forms of the horizontal step are zeroed, because vertical lines are spaced by it. The
  // vertical step keeps its value.
  Record()->gridStepH = 0;
  Record()->gridStepHF = 0;
  DrawWindowGrid(drawtest::AsGraf(port()), kGridVertical, Point{0, 0});
  EXPECT_EQ(drawtest::CountOf(port(), kGrid), 0);
  SetPortWindowRecord(drawtest::AsGraf(port()), nullptr);
  DrawWindowGrid(drawtest::AsGraf(port()), kGridVertical | kGridHorizontal, Point{0, 0});
  EXPECT_EQ(drawtest::CountOf(port(), kGrid), 0);
}

}  // namespace
