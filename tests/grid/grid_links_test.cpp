// Workbook ranges read into the data sheet grid and kept linked over small workbook streams, their
// marks, the rich-text formats the text tools send to the selection, and the text colour of
// column defaults.
#include <algorithm>
#include <cstring>

#include "data/cell_info.h"
#include "document/grid_cntr_item.h"
#include "grid/win_cell.h"
#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/richedit.h"
#include "tests/grid/grid_parts_fixture.h"

namespace {

using gridparts::GridPartsTest;

// --- The records of a small workbook stream, as an embedded workbook hands them over.
QByteArray U16(uint16_t v) {
  QByteArray b(2, '\0');
  pwbytes::PutU16LE(b.data(), v);
  return b;
}
QByteArray Record(uint16_t number, const QByteArray& body) { return U16(number) + U16(uint16_t(body.size())) + body; }
QByteArray Bof(uint16_t type) { return Record(0x0809, U16(0x0500) + U16(type) + QByteArray(4, '\0')); }
QByteArray Eof() { return Record(0x000A, {}); }
QByteArray Number(uint16_t row, uint16_t column, double v) {
  QByteArray f(8, '\0');
  std::memcpy(f.data(), &v, 8);
  return Record(0x0203, U16(row) + U16(column) + U16(0) + f);
}
// A sheet of rows x columns numbers, row r column c holding 10 r + c + 1.
QByteArray Book(uint16_t rows, uint16_t columns) {
  QByteArray sheet = Bof(0x0005) + Eof() + Bof(0x0010) +
                     Record(0x0200, U16(0) + U16(rows) + U16(0) + U16(columns) + U16(0));
  for (uint16_t r = 0; r < rows; ++r)
    for (uint16_t c = 0; c < columns; ++c) sheet += Number(r, c, 10.0 * r + c + 1);
  return sheet + Eof();
}

constexpr int32_t kNew = 0, kRefresh = 1, kMeasure = 2, kRemove = 3;

class GridLinksTest : public GridPartsTest {
 protected:
  void SetUp() override {
    GridPartsTest::SetUp();
    oldBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDOK;
    });
    records_.clear();
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(oldBox_);
    GridPartsTest::TearDown();
  }
  LRESULT Link(int32_t kind, RECT* range, QByteArray* stream, int32_t sheet = 0) {
    LinkAreaRequest request{kind, sheet, stream, nullptr};
    const LRESULT answer =
        pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgLinkWorkbookRange, WPARAM(range), LPARAM(&request));
    Pump();
    return answer;
  }
  PWWinCell* At(int col, int32_t row, int sheet = -1) {
    PWWinCell* cell = nullptr;
    grid_->GetSheetGridCell(sheet < 0 ? grid_->GetCurrentSheetIndex() : sheet, col, row, &cell);
    return cell;
  }
  std::u16string TextAt(int col, int32_t row) {
    if (!grid_->IsCellStored(grid_->GetCurrentSheetIndex(), col, row)) return u"";
    return grid_->GetGridCell(col, row)->CUGCell::GetText();
  }
  static COLORREF Back(PWWinCell* cell) {
    CellColor c;
    cell->GetBackColor(c);
    return CellColorToColorRef(c) & 0xFFFFFF;
  }
  // The colour of one side's line, or none (-1) without a line there.
  static int64_t SideColor(PWWinCell* cell, int side) {
    if (!(uint32_t(cell->GetBorders()) & kWinCellSideBit[side])) return -1;
    CellColor c;
    cell->GetBorderColor(c, int32_t(kWinCellSideBit[side]));
    return CellColorToColorRef(c) & 0xFFFFFF;
  }

  pwui::MessageBoxHook oldBox_;
  std::vector<QString> boxes_;
};

// A new link at the active cell: the workbook's 2 x 3 numbers fill the range from the cell up
// and to the left of it, marked grey with black outer borders; the one undo record holds the
// cells the range held.
TEST_F(GridLinksTest, ANewLinkFillsAndMarksTheRangeAndItsUndoHoldsTheOldCells) {
  ASSERT_TRUE(grid_->StoreCellText(3, 4, u"old"));
  ASSERT_TRUE(grid_->StoreCellText(6, 4, u"beside"));
  grid_->GotoCell(3, 4);
  QByteArray book = Book(2, 3);
  RECT range{};
  ASSERT_EQ(Link(kNew, &range, &book), 1);
  // Data coordinates: the grid's first data column and row are 1.
  EXPECT_EQ(range.left, 1);
  EXPECT_EQ(range.top, 2);
  EXPECT_EQ(range.right, 3);
  EXPECT_EQ(range.bottom, 3);
  for (int32_t r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      PWWinCell* cell = At(2 + c, 3 + r);
      ASSERT_NE(cell, nullptr);
      EXPECT_DOUBLE_EQ(cell->GetValue(), 10.0 * r + c + 1) << c << "," << r;
      EXPECT_TRUE(cell->IsPropertySet(kWinCellLinked));
      EXPECT_EQ(Back(cell), 0xF0F0F0u);
    }
  // The outer sides only: black.
  struct Side {
    int col;
    int32_t row;
    int side;
    int64_t color;
  } sides[] = {
      {2, 3, kBorderLeft, 0}, {2, 3, kBorderTop, 0},     {2, 3, kBorderRight, -1}, {2, 3, kBorderBottom, -1},
      {4, 4, kBorderRight, 0}, {4, 4, kBorderBottom, 0}, {3, 3, kBorderTop, 0},    {3, 3, kBorderLeft, -1},
  };
  for (const Side& s : sides) EXPECT_EQ(SideColor(At(s.col, s.row), s.side), s.color) << s.col << "," << s.row << " " << s.side;
  EXPECT_EQ(TextAt(6, 4), u"beside");
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0].kind, 2);
  const auto& saved = records_[0].cells;
  EXPECT_NE(std::find(saved.begin(), saved.end(), std::make_tuple(3, 4, std::u16string(u"old"))), saved.end());
  EXPECT_EQ(saved.size(), 6u);
  // The range is selected.
  EXPECT_TRUE(grid_->IsSelected(2, 3));
  EXPECT_TRUE(grid_->IsSelected(4, 4));
  EXPECT_TRUE(boxes_.empty());
}

// Removing the marks keeps the values: the mark goes, the background turns white and the outer
// borders take the program's line colour.
TEST_F(GridLinksTest, RemovingTheMarksKeepsTheValues) {
  grid_->GotoCell(3, 4);
  QByteArray book = Book(2, 2);
  RECT range{};
  ASSERT_EQ(Link(kNew, &range, &book), 1);
  records_.clear();
  ASSERT_EQ(Link(kRemove, &range, nullptr), 1);
  for (int32_t r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      PWWinCell* cell = At(2 + c, 3 + r);
      EXPECT_DOUBLE_EQ(cell->GetValue(), 10.0 * r + c + 1);
      EXPECT_FALSE(cell->IsPropertySet(kWinCellLinked));
      EXPECT_EQ(Back(cell), 0xFFFFFFu);
    }
  EXPECT_EQ(SideColor(At(2, 3), kBorderLeft), int64_t(GetProgramLineColor() & 0xFFFFFF));
  EXPECT_EQ(GetProgramLineColor() & 0xFFFFFF, 0xDCDCDCu);
  EXPECT_TRUE(records_.empty());
}

// A link for another sheet fills that sheet and leaves the current one current and untouched.
TEST_F(GridLinksTest, ALinkForAnotherSheetLeavesTheCurrentSheetCurrent) {
  ASSERT_EQ(grid_->NewSheet(), 1);
  ASSERT_EQ(grid_->GetSheetCount(), 2);
  grid_->SelectSheet(0, TRUE);
  ASSERT_EQ(grid_->GetCurrentSheetIndex(), 0);
  const int other = grid_->GetSheetId(1);
  QByteArray book = Book(1, 2);
  RECT range{4, 5, 5, 5};
  ASSERT_EQ(Link(kRefresh, &range, &book, other), 1);
  EXPECT_EQ(grid_->GetCurrentSheetIndex(), 0);
  EXPECT_FALSE(grid_->IsCellStored(0, 5, 6));
  ASSERT_TRUE(grid_->IsCellStored(1, 5, 6));
  EXPECT_DOUBLE_EQ(At(5, 6, 1)->GetValue(), 1);
  EXPECT_DOUBLE_EQ(At(6, 6, 1)->GetValue(), 2);
  EXPECT_TRUE(At(6, 6, 1)->IsPropertySet(kWinCellLinked));
  // A refresh records nothing.
  EXPECT_TRUE(records_.empty());
}

// A source that cannot be read leaves the cells as they were and no undo record, whether it
// fails before or after the range was cleared; no source, or no such sheet, is refused.
TEST_F(GridLinksTest, AFailingSourceLeavesTheOldCellsAndNoUndoRecord) {
  // The stream ends inside a cell record: the extent reads, the cells do not.
  const QByteArray cut = Bof(0x0005) + Eof() + Bof(0x0010) + Record(0x0200, U16(0) + U16(2) + U16(0) + U16(2) + U16(0)) +
                         Number(0, 0, 1) + Number(0, 1, 2) + Number(1, 0, 3) + U16(0x0203) + U16(200) + U16(1);
  struct Case {
    const char* what;
    QByteArray stream;
    bool given;
    int32_t sheet;
  } cases[] = {
      {"no workbook", QByteArray("not a workbook"), true, 0},
      {"cut cells", cut, true, 0},
      {"no source", QByteArray(), false, 0},
      {"no such sheet", Book(1, 1), true, 9999},
  };
  for (int32_t kind : {kNew, kRefresh}) {
    for (Case& c : cases) {
      RECT fresh{1, 2, 2, 3};
      Link(kRemove, &fresh, nullptr);
      grid_->ClearCellRange(grid_->GetCurrentSheetIndex(), RECT{1, 2, 5, 6}, TRUE, FALSE);
      ASSERT_TRUE(grid_->StoreCellText(2, 3, u"left"));
      ASSERT_TRUE(grid_->StoreCellText(3, 4, u"old"));
      grid_->GotoCell(3, 4);
      records_.clear();
      RECT range{1, 2, 2, 3};
      EXPECT_EQ(Link(kind, &range, c.given ? &c.stream : nullptr, c.sheet), 0) << c.what << " " << kind;
      EXPECT_EQ(TextAt(2, 3), u"left") << c.what << " " << kind;
      EXPECT_EQ(TextAt(3, 4), u"old") << c.what << " " << kind;
      EXPECT_FALSE(At(3, 4)->IsPropertySet(kWinCellLinked)) << c.what << " " << kind;
      EXPECT_TRUE(records_.empty()) << c.what << " " << kind;
    }
  }
}

// Measuring reads nothing into the sheet and gives the workbook's extent from the active cell.
TEST_F(GridLinksTest, MeasuringGivesTheExtentAndWritesNothing) {
  grid_->GotoCell(3, 4);
  QByteArray book = Book(3, 2);
  RECT range{};
  ASSERT_EQ(Link(kMeasure, &range, &book), 1);
  EXPECT_EQ(range.left, 2);
  EXPECT_EQ(range.top, 3);
  EXPECT_EQ(range.right, 3);
  EXPECT_EQ(range.bottom, 5);
  EXPECT_FALSE(grid_->IsCellStored(grid_->GetCurrentSheetIndex(), 3, 4));
  EXPECT_TRUE(records_.empty());
}

// A character format with only the colour changes the selected cells' text colour alone; the
// paragraph alignments map to the cells' horizontal alignments.
TEST_F(GridLinksTest, RichTextFormatsReachTheSelection) {
  ASSERT_TRUE(grid_->StoreCellText(2, 2, u"a"));
  grid_->GotoCell(2, 2);
  grid_->ClearSelection();
  grid_->SelectRange(2, 2, 2, 2, FALSE);
  PWWinCell* cell = At(2, 2);
  const std::u16string face = cell->GetFontName() ? cell->GetFontName() : u"";
  const int16_t size = cell->GetFontSize();
  const int32_t style = cell->GetFontStyle();
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = 0x0000FF;
  cf.yHeight = 72 * 20;
  cf.dwEffects = CFE_BOLD;
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgApplyRichTextFormat, 0, LPARAM(&cf)), 1);
  cell = At(2, 2);
  CellColor text;
  cell->GetTextColor(text);
  EXPECT_EQ(CellColorToColorRef(text) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(std::u16string(cell->GetFontName() ? cell->GetFontName() : u""), face);
  EXPECT_EQ(cell->GetFontSize(), size);
  EXPECT_EQ(cell->GetFontStyle(), style);
  EXPECT_EQ(TextAt(2, 2), u"a");

  struct Alignment {
    WORD paragraph;
    uint16_t cell;
  } alignments[] = {{4, 0}, {1, 1}, {2, 4}, {3, 2}};  // the cells have no justified alignment
  for (const Alignment& a : alignments) {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = a.paragraph;
    EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgApplyRichTextFormat, 1, LPARAM(&pf)), 1);
    EXPECT_EQ(At(2, 2)->GetAlignment() & 0x7, a.cell) << a.paragraph;
  }
  // Without the alignment in the mask nothing changes.
  PARAFORMAT2 none{};
  none.cbSize = sizeof none;
  none.wAlignment = 1;
  pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgApplyRichTextFormat, 1, LPARAM(&none));
  EXPECT_EQ(At(2, 2)->GetAlignment() & 0x7, 2);
}

// Column defaults of the columns named take the grid's default text colour; a bad sheet is refused.
TEST_F(GridLinksTest, ColumnDefaultsTakeTheDefaultTextColor) {
  const COLORREF wanted = CellColorToColorRef(grid_->GetDefaultTextColor()) & 0xFFFFFF;
  for (int col = 1; col <= 4; ++col) {
    PWWinCell* def = nullptr;
    ASSERT_EQ(grid_->GetColumnDefaultCell(0, col, &def), UG_SUCCESS);
    def->SetTextColor(ColorRefToCellColor(0x123456));
  }
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgSetColumnTextColor, 0, MAKELPARAM(2, 3)), 1);
  for (int col = 1; col <= 4; ++col) {
    PWWinCell* def = nullptr;
    grid_->GetColumnDefaultCell(0, col, &def);
    CellColor c;
    def->GetTextColor(c);
    EXPECT_EQ(CellColorToColorRef(c) & 0xFFFFFF, col == 2 || col == 3 ? wanted : 0x123456u) << col;
  }
  EXPECT_EQ(pwmessages::SendMessage(grid_->GetSafeHwnd(), kGridMsgSetColumnTextColor, 7, MAKELPARAM(0, 1)), 0);
}

}  // namespace
