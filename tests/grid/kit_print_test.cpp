// The grid kit's pagination of a range for a printer: columns and rows scaled from the screen's
// resolution to the printer's, fitted into the page less the margins and the headings; a column
// or row bigger than the room gets a page of its own.
#include <vector>

#include "grid/kit_control.h"
#include "tests/grid/grid_fixture.h"

namespace {

class KitPrintTest : public pwtest::GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    for (int c = 0; c < 10; ++c) grid_->SetColWidth(c, 100);
    for (int32_t r = 0; r < 50; ++r) grid_->SetRowHeight(r, 20);
    info_->m_sideHdgWidths = {30};
    info_->m_sideHdgWidth = 30;
    info_->m_topHdgHeights = {20};
    info_->m_topHdgHeight = 20;
  }
};

TEST_F(KitPrintTest, ARangeFallsIntoBandsAcrossAndDown) {
  struct Case {
    const char* what;
    int dpi, width, height;
    int margin;             // millimetres, all four sides
    bool headings;
    int wideCol;            // a column made 400 wide; -1 none
    int32_t tallRow;        // a row made 500 high; -1 none
    std::vector<int> cols;
    std::vector<int32_t> rows;
  };
  const Case cases[] = {
      {"screen resolution", 96, 300, 200, 0, false, -1, -1, {0, 3, 6, 9}, {0, 10, 20, 30, 40}},
      {"twice the resolution scales the cells", 192, 600, 400, 0, false, -1, -1, {0, 3, 6, 9}, {0, 10, 20, 30, 40}},
      {"the headings take room", 96, 300, 200, 0, true, -1, -1, {0, 2, 4, 6, 8}, {0, 9, 18, 27, 36, 45}},
      {"the margins take room", 96, 376, 276, 10, false, -1, -1, {0, 3, 6, 9}, {0, 10, 20, 30, 40}},
      {"a column wider than the page", 96, 300, 200, 0, false, 4, -1, {0, 3, 4, 5, 8}, {0, 10, 20, 30, 40}},
      {"a row taller than the page", 96, 300, 200, 0, false, -1, 12, {0, 3, 6, 9}, {0, 10, 12, 13, 23, 33, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int option = UG_PRINT_LEFTMARGIN; option <= UG_PRINT_BOTTOMMARGIN; ++option)
      grid_->PrintSetOption(option, c.margin);
    grid_->PrintSetOption(UG_PRINT_TOPHEADING, c.headings);
    grid_->PrintSetOption(UG_PRINT_SIDEHEADING, c.headings);
    if (c.wideCol >= 0) grid_->SetColWidth(c.wideCol, 400);
    if (c.tallRow >= 0) grid_->SetRowHeight(c.tallRow, 500);
    const CUGPrintLayout layout = grid_->LayoutPrintRange(c.dpi, c.dpi, c.width, c.height, 0, 0, 9, 49);
    EXPECT_EQ(layout.colBands, c.cols);
    EXPECT_EQ(layout.rowBands, c.rows);
    EXPECT_EQ(layout.PageCount(), int(c.cols.size() * c.rows.size()));
    if (c.wideCol >= 0) grid_->SetColWidth(c.wideCol, 100);
    if (c.tallRow >= 0) grid_->SetRowHeight(c.tallRow, 20);
  }
}

TEST_F(KitPrintTest, TheRangeIsKeptInsideTheSheet) {
  struct Case {
    const char* what;
    int startCol;
    int32_t startRow;
    int endCol;
    int32_t endRow;
    int pages;
  } cases[] = {
      {"past the last column and row", 8, 45, 30, 900, 1},
      {"inverted", 5, 5, 4, 5, 0},
      {"outside the sheet", 12, 0, 20, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(grid_->LayoutPrintRange(96, 96, 300, 200, c.startCol, c.startRow, c.endCol, c.endRow).PageCount(),
              c.pages);
  }
}

TEST_F(KitPrintTest, OptionsAreKeptAndUnknownOnesRefused) {
  EXPECT_EQ(grid_->PrintSetOption(UG_PRINT_LEFTMARGIN, 15), UG_SUCCESS);
  EXPECT_EQ(grid_->PrintSetOption(UG_PRINT_FRAME, 1), UG_SUCCESS);
  EXPECT_EQ(grid_->PrintSetOption(7, 1), UG_ERROR);
  long value = 0;
  EXPECT_EQ(grid_->PrintGetOption(UG_PRINT_LEFTMARGIN, &value), UG_SUCCESS);
  EXPECT_EQ(value, 15);
  EXPECT_EQ(grid_->PrintGetOption(UG_PRINT_FRAME, &value), UG_SUCCESS);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(grid_->PrintGetOption(7, &value), UG_ERROR);
  // Without a printer context nothing is laid out.
  EXPECT_EQ(grid_->PrintInit(nullptr, nullptr, 0, 0, 9, 49), 0);
  EXPECT_EQ(grid_->PrintPage(nullptr, 1), UG_ERROR);
}

}  // namespace
