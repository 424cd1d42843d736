// Single cells painted by the data sheet's cell type into an image: the borders' lines and pens,
// the grid lines, the frames and the rectangle left inside; what painting stores and what it
// leaves alone.
#include <QImage>

#include "grid/kit_grid_info.h"
#include "grid/pw_cell_type.h"
#include "platform/gdi/text.h"
#include "platform/gdi/gdi.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "tests/grid/grid_fixture.h"

namespace {

// The cell is small enough to test pixel by pixel; its last column is 19 and its last row 15.
constexpr int kW = 20, kH = 16;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kWhite = 0xFFFFFF;

// Paints through a device context laid over image_, then reads the pixels back through the same
// context. The tests refill image_ in place and never replace it, because dc_ was made from its
// address.
class CellDrawingTest : public pwtest::GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    image_ = QImage(kW, kH, QImage::Format_RGB32);
    image_.fill(Qt::white);
    dc_ = pwgdi::CreateImageDC(&image_);
    // The cast leaves type_ null when the grid's default type is of another class, so the first
    // tests assert on it before they use it.
    type_ = dynamic_cast<CPWCellType*>(grid_->GetCellType(grid_->GetCellTypeIndex()));
  }
  // The context goes before the grid is torn down and before image_, a member it draws into, is
  // destroyed with the fixture.
  void TearDown() override {
    DeleteDC(dc_);
    GridFixture::TearDown();
  }
  // Keeps the 24 colour bits, so that a value in the top byte cannot spoil a comparison.
  COLORREF At(int x, int y) { return GetPixel(dc_, x, y) & 0xFFFFFF; }

  QImage image_;
  HDC dc_ = 0;
  CPWCellType* type_ = nullptr;
};

TEST_F(CellDrawingTest, TheGridRegistersItsOwnCellType) {
  ASSERT_NE(type_, nullptr);
  EXPECT_EQ(std::u16string(type_->GetName()), u"Plotwell Cell Type");
  const CUGID* id = type_->GetUGID();
  EXPECT_EQ(id->data1, 0x78A705C1u);
  EXPECT_EQ(id->data4[7], 0x30);
  // Type 0 is another type, whose id ends in 0x2F where the grid's own ends in 0x30; taking one
  // for the other would show here.
  EXPECT_EQ(grid_->GetCellType(0)->GetUGID()->data4[7], 0x2F);
  EXPECT_EQ(type_->GetCellOption(1), UG_NA);
}

// One row of the table: the flags given to the cell, the rectangle that must be left inside, and
// sample pixels.
struct BorderCase {
  const char* name;
  uint32_t flags;
  RECT inner;
  // Pixels that must have a colour: x, y, colour (0x1000000 stands for the grid-line grey, and
  // 0x2000000, 0x3000000 for the button shadow and highlight).
  struct Pixel {
    int x, y;
    uint32_t colour;
  } pixels[6];
};

// kEnd stops the list early. Without it the unused slots, filled with zeros, would demand black at
// (0, 0).
constexpr uint32_t kGrey = 0x1000000, kShadow = 0x2000000, kLight = 0x3000000, kEnd = 0xFFFFFFFF;

const BorderCase kBorderCases[] = {
    {"thin left", 0x1, {1, 0, kW - 1, kH - 1},
     {{0, 8, kRed}, {1, 8, kWhite}, {kW - 1, 8, kGrey}, {10, kH - 1, kGrey}, {10, 0, kWhite}, {0, 0, kEnd}}},
    {"medium top", 0x20, {0, 2, kW - 1, kH - 1},
     {{10, 0, kRed}, {10, 1, kRed}, {10, 2, kWhite}, {kW - 1, 8, kGrey}, {0, 0, kEnd}}},
    {"thick right", 0x400, {0, 0, kW - 3, kH - 1},
     {{kW - 1, 8, kRed}, {kW - 2, 8, kRed}, {kW - 3, 8, kRed}, {kW - 4, 8, kWhite}, {10, kH - 1, kGrey}, {0, 0, kEnd}}},
    {"thick bottom", 0x800, {0, 0, kW - 1, kH - 3},
     {{10, kH - 1, kRed}, {10, kH - 3, kRed}, {10, kH - 4, kWhite}, {0, 0, kEnd}}},
    {"thick left then a thin left mark", 0x100 | 0x10000, {3, 0, kW - 1, kH - 1},
     {{0, 8, kRed}, {2, 8, kRed}, {3, 8, kWhite}, {0, 0, kEnd}}},
    {"recessed frame", 0x1000, {1, 1, kW - 1, kH - 1},
     {{0, 8, kShadow}, {10, 0, kShadow}, {kW - 1, 8, kLight}, {10, kH - 1, kLight}, {1, 1, kWhite}, {0, 0, kEnd}}},
    {"raised frame", 0x2000, {1, 1, kW - 1, kH - 1},
     {{0, 8, kLight}, {10, 0, kLight}, {kW - 1, 8, kShadow}, {10, kH - 1, kShadow}, {kW - 2, 8, kWhite}, {0, 0, kEnd}}},
    {"no right and no bottom line", 0x4000000 | 0x8000000, {0, 0, kW, kH},
     {{kW - 1, 8, kWhite}, {10, kH - 1, kWhite}, {0, 0, kEnd}}},
    {"nothing set: the grid lines", 0, {0, 0, kW - 1, kH - 1},
     {{kW - 1, 8, kGrey}, {10, kH - 1, kGrey}, {0, 8, kWhite}, {10, 0, kWhite}, {0, 0, kEnd}}},
};

TEST_F(CellDrawingTest, BordersDrawTheirLinesAndLeaveTheRectangleInside) {
  ASSERT_NE(type_, nullptr);
  const COLORREF shadow = pwscreen::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  const COLORREF light = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
  // Were the two colours equal, a frame's shadow could not be told from a grid line.
  ASSERT_NE(shadow, kGridLineGrey);
  int row = 1;
  for (const BorderCase& c : kBorderCases) {
    SCOPED_TRACE(c.name);
    image_.fill(Qt::white);
    // A fresh row for each case keeps the borders of one case out of the next.
    PWWinCell* cell = Cell(2, row++);
    cell->SetBorders(int32_t(c.flags));
    cell->SetBorderColor(ColorRefToCellColor(kRed), int32_t(c.flags));
    const RECT rect{0, 0, kW, kH};
    // Starts as zeros, so the edges compared below can only come from the drawing call.
    RECT inner{};
    type_->DrawCellBorder(dc_, &rect, &inner, cell);
    EXPECT_EQ(inner.left, c.inner.left);
    EXPECT_EQ(inner.top, c.inner.top);
    EXPECT_EQ(inner.right, c.inner.right);
    EXPECT_EQ(inner.bottom, c.inner.bottom);
    for (const auto& p : c.pixels) {
      if (p.colour == kEnd) break;
      const COLORREF want = p.colour == kGrey     ? kGridLineGrey
                            : p.colour == kShadow ? shadow
                            : p.colour == kLight  ? light
                                                  : COLORREF(p.colour);
      EXPECT_EQ(At(p.x, p.y), want) << p.x << "," << p.y;
    }
  }
}

TEST_F(CellDrawingTest, FramedCellsShowNoGridLines) {
  for (uint32_t frame : {0x1000u, 0x2000u}) {
    image_.fill(Qt::white);
    // The shift turns 0x1000 and 0x2000 into rows 1 and 2, a cell for each frame.
    PWWinCell* cell = Cell(3, int(frame >> 12));
    cell->SetBorders(int32_t(frame));
    const RECT rect{0, 0, kW, kH};
    RECT inner{};
    type_->DrawCellBorder(dc_, &rect, &inner, cell);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) EXPECT_NE(At(x, y), kGridLineGrey) << frame << " " << x << "," << y;
  }
}

TEST_F(CellDrawingTest, ANeverStoredCellPaintsWithItsColumnDefaultAndStaysUnstored) {
  // The border is set on the column's default alone; cell (4, 7) itself is never written.
  PWWinCell* def = ColumnDefault(4);
  def->SetBorders(0x800);
  def->SetBorderColor(ColorRefToCellColor(kRed), 0x800);
  CUGCell kit;
  ASSERT_EQ(grid_->GetCell(4, 7, &kit), UG_SUCCESS);
  RECT rect{0, 0, kW, kH};
  type_->OnDraw(dc_, &rect, 4, 7, &kit, FALSE, FALSE);
  EXPECT_EQ(At(10, kH - 1), kRed);
  EXPECT_EQ(At(10, kH - 3), kRed);
  // The default sets just the bottom border, so the right side still shows its grid line.
  EXPECT_EQ(At(kW - 1, 4), kGridLineGrey);
  // Painting must not create cells, or scrolling through a sheet would fill it with stored ones.
  EXPECT_EQ(mem_->StoredCell(4, 7), nullptr);
}

// Row -1 is the exception to the rule of the test above: here painting does store the cell, with
// the raised frame 0x2000.
TEST_F(CellDrawingTest, PaintingATopHeadingCellStoresItRaised) {
  ASSERT_EQ(mem_->StoredCell(5, -1), nullptr);
  CUGCell kit;
  ASSERT_EQ(grid_->GetCell(5, -1, &kit), UG_SUCCESS);
  RECT rect{0, 0, kW, kH};
  type_->OnDraw(dc_, &rect, 5, -1, &kit, FALSE, FALSE);
  const PWWinCell* stored = mem_->StoredCell(5, -1);
  ASSERT_NE(stored, nullptr);
  // Compares the low 16 bits, which hold the lines and frames; higher bits may be set without
  // failing the test.
  EXPECT_EQ(uint32_t(stored->GetBorders()) & 0xFFFF, 0x2000u);
  EXPECT_EQ(At(0, 8), pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF);
}

TEST_F(CellDrawingTest, AnEmptyCellBesideALongTextShowsNoOverflow) {
  // Column 1 is the left neighbour of the cells painted below, so text running over its right edge
  // would reach them first.
  Cell(1, 2)->SetEntryText(u"a long text that runs far past its own cell");
  Cell(2, 2);  // stored, empty
  for (int col : {2, 3}) {  // stored and never stored
    SCOPED_TRACE(col);
    image_.fill(Qt::white);
    CUGCell kit;
    ASSERT_EQ(grid_->GetCell(col, 2, &kit), UG_SUCCESS);
    RECT rect{0, 0, kW, kH};
    type_->OnDraw(dc_, &rect, col, 2, &kit, FALSE, FALSE);
    // The last row and column hold the grid lines and are left out, so each remaining pixel must
    // be plain background.
    for (int y = 0; y < kH - 1; ++y)
      for (int x = 0; x < kW - 1; ++x) ASSERT_EQ(At(x, y), kit.GetBackColor() & 0xFFFFFF) << x << "," << y;
  }
}

TEST_F(CellDrawingTest, TextIsAlignedInsideTheBorders) {
  struct Case {
    int16_t align;
    bool leftHalf;
  } const cases[] = {{UG_ALIGNLEFT, true}, {UG_ALIGNRIGHT, false}};
  for (const Case& c : cases) {
    QImage wide(80, 18, QImage::Format_RGB32);
    wide.fill(Qt::white);
    const HDC dc = pwgdi::CreateImageDC(&wide);
    PWWinCell* cell = Cell(6, 1);
    cell->SetEntryText(u"88");
    CUGCell kit;
    grid_->GetCell(6, 1, &kit);
    // The alignment is set on the fetched copy, after GetCell, and so reaches OnDraw without being
    // written to the stored cell.
    kit.SetAlignment(c.align);
    RECT rect{0, 0, 80, 18};
    type_->OnDraw(dc, &rect, 6, 1, &kit, FALSE, FALSE);
    // These starting values mean that no dark pixel was found; maxX then stays -1 and the
    // assertion below fails. The scan leaves out row 17 and column 79, whose grid lines could be
    // taken for text.
    int minX = 80, maxX = -1;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 79; ++x)
        if (qGray(wide.pixel(x, y)) < 128) minX = std::min(minX, x), maxX = std::max(maxX, x);
    ASSERT_GE(maxX, 0) << "the text is drawn";
    // The whole text must lie in its half of the 80 pixels: its rightmost dark pixel before 40, or
    // its leftmost one after 40.
    if (c.leftHalf) EXPECT_LT(maxX, 40);
    else EXPECT_GT(minX, 40);
    DeleteDC(dc);
  }
}

// A number wider than its cell: its text, fewer decimals, an exponent or marks, whichever fits;
// the digits never cut. Widths are in units of the text's own width, measured with the same font.
TEST_F(CellDrawingTest, ANumberTooWideForItsCellShowsAFormThatFits) {
  struct Case {
    const char* name;
    const char16_t* entry;
    // A negative value takes the measured width of the shown text; its size does not matter. That
    // gives 3.1416 just the room it needs, whatever the font.
    int width;  // pixels; 0 takes the entry's own width
    const char16_t* shown;  // nullptr: any exponent form
  } const cases[] = {
      {"fits as it is", u"123456789012", 0, u"123456789012"},
      {"fewer decimals", u"3.14159", -2, u"3.1416"},
      {"exponent", u"123456789012", 60, nullptr},
      {"marks when even an exponent is too wide", u"123456789012", 14, u"##"},
  };
  // The measuring below and the fitting both use the font selected in dc_, so it has to be chosen
  // before the loop; the old one is put back at the end.
  const HGDIOBJ font = SelectObject(dc_, grid_->m_GI->m_defFont);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PWWinCell* cell = Cell(7, 3);
    cell->SetEntryText(c.entry);
    CUGCell kit;
    ASSERT_EQ(grid_->GetCell(7, 3, &kit), UG_SUCCESS);
    // Measures the text the cell displays, which need not be the entry as typed.
    const std::u16string text = kit.GetText();
    SIZE size{};
    GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(text.c_str()), int(text.size()), &size);
    int width = c.width;
    if (width == 0) width = size.cx;
    if (width < 0) {
      const std::u16string fewer(c.shown);
      SIZE fit{};
      GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(fewer.c_str()), int(fewer.size()), &fit);
      width = fit.cx;
    }
    const std::u16string shown = CUGCellType::NumberTextThatFits(dc_, kit, text, width);
    if (c.shown) {
      EXPECT_EQ(QString::fromStdU16String(shown), QString::fromStdU16String(c.shown));
    } else {
      // 123456789012 is 1.23...E+11. How many decimals fit in 60 pixels depends on the font, so
      // just the start and the exponent mark are checked.
      EXPECT_TRUE(QString::fromStdU16String(shown).contains(QStringLiteral("E+"))) << QString::fromStdU16String(shown).toStdString();
      EXPECT_TRUE(QString::fromStdU16String(shown).startsWith(QStringLiteral("1."))) << QString::fromStdU16String(shown).toStdString();
    }
    SIZE drawn{};
    GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(shown.c_str()), int(shown.size()), &drawn);
    // Measured again as a check apart from the expected text: whatever form was chosen must not be
    // wider than the cell. An exact fit is allowed.
    EXPECT_LE(drawn.cx, width);
  }
  SelectObject(dc_, font);
}

}  // namespace
