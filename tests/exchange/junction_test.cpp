/*
 * Checks the junctions, through which filters read and write sheet cells: Vexa5_DX_Junction over
 * the fixture's grid, and DX_Read_Junction, which is made without one. Cells go in through a
 * junction and are read back from the grid with Value and Text, or through the junction's own
 * GetCell. Junction calls take the row first and count data cells from 0, with row -1 as the
 * heading row. The grid counts its heading row and column too and takes the column first, as do
 * Value and Text. Put and PutWide make a new junction for each call, so a setting made on a test's
 * own junction does not reach them.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/dx_junction.h"
#include "exchange/vexa5_dx_junction.h"
#include "platform/file/data_folder.h"
#include "tests/exchange/sheet_fixture.h"
#include "tests/support/test_support.h"

namespace {

using pwtest::SheetFixture;

class JunctionTest : public SheetFixture {
 protected:
  // Passes the value by address, since PutCell takes untyped data and reads it by the type code.
  // The result is PutCell's own, 1 for stored and 0 for refused, and is left to the caller to
  // check.
  int Put(int row, int col, double value, DXCellType type,
          uint16_t decimals = kDXDecimalsNotGiven) {
    Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
    DXCellInfo info;
    info.textLength = 8;
    info.decimals = decimals;
    return j.PutCell(row, col, &value, type, &info);
  }
  // textIsWide makes PutCell read UTF-16 instead of bytes in a code page. No length is given, so
  // the text must end with a terminator.
  int PutWide(int row, int col, const char16_t* text) {
    Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
    DXCellInfo info;
    info.textIsWide = 1;
    return j.PutCell(row, col, text, kDXCellText, &info);
  }
};

TEST_F(JunctionTest, PutCellStoresEachCodeAsItsKindFormatDecimalsAndAlignment) {
  struct Row {
    DXCellType type;
    uint16_t decimals;
    uint16_t kind;
    int format;
    int16_t storedDecimals;  // -2: not looked at
    uint16_t alignment;
  };
  // The type code may overrule the decimals given: kDXCellNumberFormat12 stores 0 although 5 is
  // asked, and kDXCellNumberFormat2 stores 2 although none are given. For kDXCellNumber the
  // decimals choose the format, 6 with them and 0 without. The codes written as plain numbers
  // share one kind and differ in their format, so the format has to be checked as well.
  const Row rows[] = {
      {kDXCellNumber, 2, kCellKindNumber, 6, 2, 12},
      {kDXCellNumber, kDXDecimalsNotGiven, kCellKindNumber, 0, -2, 12},
      {kDXCellNumberFormat12, 5, kCellKindNumber, 12, 0, 12},
      {kDXCellBoolean, kDXDecimalsNotGiven, kCellKindFormat5, 5, -2, 12},
      {kDXCellCurrency, 3, kCellKindCurrency, 1, 3, 12},
      {kDXCellNumberFormat2, kDXDecimalsNotGiven, kCellKindNumber, 2, 2, 12},
      {kDXCellNumberFormat3, 4, kCellKindNumber, 3, 4, 12},
      {4, kDXDecimalsNotGiven, kCellKindFormatted, 1, -2, 12},
      {9, kDXDecimalsNotGiven, kCellKindFormatted, 17, -2, 12},
      {11, kDXDecimalsNotGiven, kCellKindFormatted, 49, -2, 12},
      {16, kDXDecimalsNotGiven, kCellKindFormatted, 32, -2, 12},
      {21, kDXDecimalsNotGiven, kCellKindFormatted, 4, -2, 12},
      {22, kDXDecimalsNotGiven, kCellKindFormatted, 70, -2, 12},
      {23, kDXDecimalsNotGiven, kCellKindFormatted, 10, -2, 12},
      {24, kDXDecimalsNotGiven, kCellKindFormatted, 48, -2, 12},
      {26, kDXDecimalsNotGiven, kCellKindFormatted, 12, -2, 12},
      {27, kDXDecimalsNotGiven, kCellKindFormatted, 13, -2, 12},
  };
  // Each case gets a column of its own, so a format left by the previous case cannot pass for this
  // one's.
  int col = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "code " << r.type << " decimals " << r.decimals);
    ASSERT_EQ(Put(2, col, 3000.25, r.type, r.decimals), 1);
    const PWWinValueCell v = Value(col, 2);
    EXPECT_EQ(v.GetValueKind(), r.kind);
    EXPECT_EQ(v.GetNumberFormat(), r.format);
    if (r.storedDecimals != -2) {
      EXPECT_EQ(v.GetDecimals(), r.storedDecimals);
    }
    EXPECT_EQ(v.GetAlignment(), r.alignment);
    ++col;
  }

  ASSERT_EQ(PutWide(0, 0, u"総計"), 1);
  PWWinValueCell text = Value(0, 0);
  EXPECT_EQ(text.GetValueKind(), kCellKindText);
  EXPECT_EQ(text.GetNumberFormat(), 0);
  EXPECT_EQ(text.GetAlignment(), 9);
  EXPECT_EQ(Text(0, 0), u"総計");

  // An empty cell over it: the grid keeps an empty cell as an empty text.
  ASSERT_EQ(Put(0, 0, 0, kDXCellEmpty), 1);
  EXPECT_EQ(Text(0, 0), u"");
}

TEST_F(JunctionTest, PutCellRefusesUnknownCodesAndLeavesTheCell) {
  ASSERT_EQ(Put(1, 1, 7, kDXCellNumber), 1);
  // 25 lies between the accepted codes 24 and 26, so a plain upper bound would not be enough to
  // refuse it. The 7 stored beforehand shows that a refusal leaves both value and kind alone.
  for (DXCellType code : {25, 28, 40, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Put(1, 1, 99, code), 0);
    EXPECT_EQ(Value(1, 1).GetValue(), 7);
    EXPECT_EQ(Value(1, 1).GetValueKind(), kCellKindNumber);
  }
}

TEST_F(JunctionTest, DatesBecomeSecondsSince1904ByTheirDateSystem) {
  struct Row {
    DXCellType type;
    double days;
    double seconds;
  };
  // Codes 4, 6 and 26 take off 1462 days first, so 1463.5 becomes 1.5 * 86400 = 129600. Codes 12,
  // 17 and 27 use the days as given: 1462 becomes 126316800, and a quarter of a day 21600.
  const Row rows[] = {
      {4, 1462.0, 0.0},          {12, 1462.0, 126316800.0}, {6, 1463.5, 129600.0},
      {27, 1.0, 86400.0},        {26, 1462.0, 0.0},         {17, 0.25, 21600.0},
  };
  int col = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    ASSERT_EQ(Put(0, col, r.days, r.type), 1);
    EXPECT_EQ(Value(col, 0).GetValue(), r.seconds);
    ++col;
  }
}

TEST_F(JunctionTest, NarrowTextIsCodePage932AndTheLocaleIsKept) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  const char bytes[] = "\x82\xa0\x8a\xbf x";  // "あ漢 x" and bytes the length leaves out
  DXCellInfo info;
  // Counts bytes, not characters: two for each of the two kanji or kana and one for the blank make
  // 5, which arrive as 3 characters.
  info.textLength = 5;
  info.localeId = 0x0409;
  ASSERT_EQ(j.PutCell(3, 4, bytes, kDXCellText, &info), 1);
  EXPECT_EQ(Text(4, 3), u"あ漢 ");
  EXPECT_EQ(Value(4, 3).GetLocale(), 0x0409);
}

TEST_F(JunctionTest, GetCellAnswersTypesFromKindsAndDateFormats) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  ASSERT_EQ(Put(0, 0, 5.0, 11), 1);  // format 49
  ASSERT_EQ(Put(0, 1, 5.0, 10), 1);  // format 32
  ASSERT_EQ(Put(0, 2, 5.0, 7), 1);   // format 7
  ASSERT_EQ(Put(0, 3, 2.5, kDXCellNumber, 3), 1);
  ASSERT_EQ(Put(0, 4, 2.0, kDXCellBoolean), 1);
  ASSERT_EQ(PutWide(0, 5, u"abc"), 1);
  ASSERT_EQ(Put(0, 6, 9.0, kDXCellCurrency, 2), 1);

  struct Row {
    int col;
    DXCellType type;
    uint16_t info0, info1;
  };
  // The type is worked out from the stored kind and format, not remembered from the write: code 11
  // was stored as format 49 and comes back as 4. The first info value is 20 for the numbers here
  // but the length for a text, 3 for "abc"; the second holds the decimals.
  const Row rows[] = {{0, 4, 20, 0}, {1, 10, 20, 0}, {2, 7, 20, 0}, {3, 1, 20, 3},
                      {4, 5, 20, 0}, {5, 2, 3, 0},
                      {6, 18, 20, uint16_t(Value(6, 0).GetDecimals())}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.col);
    const void* data = nullptr;
    DXCellType type = -1;
    // Filled with nines, so the zeros expected from index 2 on must have been written by GetCell.
    uint16_t info[kDXCellInfoOutCount] = {9, 9, 9, 9, 9, 9};
    ASSERT_EQ(j.GetCell(0, r.col, &data, &type, info), 1);
    EXPECT_EQ(type, r.type);
    EXPECT_EQ(info[0], r.info0);
    EXPECT_EQ(info[1], r.info1);
    for (int i = 2; i < kDXCellInfoOutCount; ++i) EXPECT_EQ(info[i], 0);
    // The data lies in the junction's own transfer buffer and lasts only until the next read
    // overwrites it, so a caller has to copy what it wants to keep.
    ASSERT_EQ(data, j.GetBuffer());
  }
  const void* data = nullptr;
  DXCellType type = -1;
  ASSERT_EQ(j.GetCell(0, 3, &data, &type, nullptr), 1);
  double number = 0;
  // Copied rather than read through a cast pointer, because the buffer is raw storage with no
  // promise of being aligned for a double.
  std::memcpy(&number, data, sizeof number);
  EXPECT_EQ(number, 2.5);
  ASSERT_EQ(j.GetCell(0, 4, &data, &type, nullptr), 1);
  std::memcpy(&number, data, sizeof number);
  EXPECT_EQ(number, 1.0) << "a boolean is 0 or 1";
  ASSERT_EQ(j.GetCell(0, 5, &data, &type, nullptr), 1);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), u"abc");

  // A date read for a text file is the text it shows.
  j.SetFileType(18);
  ASSERT_EQ(j.GetCell(0, 0, &data, &type, nullptr), 1);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(data)), Text(0, 0));
  // Two empty texts would also have matched above, so the shown text must hold something.
  EXPECT_FALSE(Text(0, 0).empty());

  // A cell the grid does not hold, or outside the sheet.
  EXPECT_EQ(j.GetCell(40, 40, &data, &type, nullptr), 0);
  EXPECT_EQ(j.GetCell(0, 900, &data, &type, nullptr), 0);
}

TEST_F(JunctionTest, GetCellTextIsCutToTheTransferBuffer) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  ASSERT_EQ(PutWide(1, 1, u"0123456789"), 1);
  // The size is in bytes: 10 bytes are 5 UTF-16 units, that is 4 characters and the terminator,
  // hence "0123". A size of 0 is refused and the former buffer stays.
  ASSERT_TRUE(j.ResizeBuffer(10));
  EXPECT_FALSE(j.ResizeBuffer(0));
  EXPECT_EQ(j.GetBufferSize(), 10);
  const char16_t* text = nullptr;
  ASSERT_EQ(j.GetCellText(1, 1, &text), 1);
  EXPECT_EQ(std::u16string(text), u"0123");
  // A failed read still points the text at an empty string, so the characters of the earlier read
  // do not linger.
  EXPECT_EQ(j.GetCellText(1, 900, &text), 0);
  EXPECT_EQ(std::u16string(text), u"");
}

TEST_F(JunctionTest, EnsureSizeCountsTheHeadingRow) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  // The count includes the heading row, so 20 grid rows hold data rows 0 to 18. Asking for 20 data
  // rows therefore needs one more, and asking again changes nothing.
  grid_->SetSheetRowCount(20, FALSE, -1);
  EXPECT_EQ(j.EnsureSize(20, 10), 1);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 21) << "data row 19 exists";
  EXPECT_EQ(j.EnsureSize(20, 10), 1);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 21);
  // The request is cut and still answers 1, so a caller cannot tell from the result whether the
  // sheet got the size it asked for.
  EXPECT_EQ(j.EnsureSize(40000, 900), 1);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 32001) << "cut to the grid's maximum: 32,000 data rows";
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 255);
}

TEST_F(JunctionTest, PutCellAtTheHeadingRowAndPastTheSheet) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  grid_->SetSheetRowCount(10, FALSE, -1);
  // Row -1, column 2 is grid column 3, row 0: each index moves up by one, and the grid call takes
  // the column first.
  ASSERT_EQ(PutWide(-1, 2, u"重さ"), 1);
  CUGCell heading;
  ASSERT_EQ(grid_->GetCell(3, 0, &heading), UG_SUCCESS);
  EXPECT_EQ(heading.GetText(), u"重さ");

  // Ten grid rows less the heading leave data rows 0 to 8. PutCell does not grow the sheet, as the
  // counts at the end confirm, so the size has to be ensured before writing.
  EXPECT_EQ(Put(8, 0, 1, kDXCellNumber), 1) << "the last data row";
  EXPECT_EQ(Put(9, 0, 1, kDXCellNumber), 0) << "one row past the grid";
  EXPECT_EQ(Put(30, 0, 1, kDXCellNumber), 0);
  EXPECT_EQ(Put(0, 255, 1, kDXCellNumber), 0);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 10);
  EXPECT_EQ(grid_->GetSheetColumnCount(-1), 255);
}

TEST_F(JunctionTest, PutCellTextIsTypedInputOfAtMost255Characters) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  const std::string longText(300, 'x');
  EXPECT_EQ(j.PutCellText(0, 0, longText.c_str()), 1);
  EXPECT_EQ(Text(0, 0), std::u16string(255, u'x'));

  // The text is treated as if typed into the cell: the blanks around it are dropped and what is
  // left becomes a number.
  EXPECT_EQ(j.PutCellText(1, 0, "  42  "), 1);
  EXPECT_EQ(Value(0, 1).GetValueKind(), kCellKindNumber);
  EXPECT_EQ(Value(0, 1).GetValue(), 42);

  EXPECT_EQ(j.PutCellText(-1, 1, "\x92\xb7\x82\xb3"), 1);  // "長さ" in code page 932
  CUGCell heading;
  ASSERT_EQ(grid_->GetCell(2, 0, &heading), UG_SUCCESS);
  EXPECT_EQ(heading.GetText(), u"長さ");

  // The code page governs how later narrow texts on this junction are decoded. Before this call
  // the bytes were taken as code page 932.
  j.SetCodePage(65001);
  EXPECT_EQ(j.PutCellText(2, 0, "\xe5\xb9\x85"), 1);  // "幅" in UTF-8
  EXPECT_EQ(Text(0, 2), u"幅");
}

TEST_F(JunctionTest, HeadingsGoToTheHeadingRowAndColumn) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  // The last argument picks the heading: 1 for a column's, 0 for a row's. Index 2 is thus a column
  // here, and index 4 on the next line a row.
  EXPECT_EQ(j.PutHeading(2, u"Weight", 1), 1);
  EXPECT_EQ(j.PutHeading(4, u"May", 0), 1);
  char16_t buffer[8];
  EXPECT_EQ(j.GetHeading(2, buffer, 8, 1), 1);
  EXPECT_EQ(std::u16string(buffer), u"Weight");
  // The capacity includes the terminator, so 4 leaves room for three characters.
  EXPECT_EQ(j.GetHeading(2, buffer, 4, 1), 1);
  EXPECT_EQ(std::u16string(buffer), u"Wei") << "cut to the capacity";
  EXPECT_EQ(j.GetHeading(4, buffer, 8, 0), 1);
  EXPECT_EQ(std::u16string(buffer), u"May");
  EXPECT_EQ(j.PutHeading(900, u"x", 0), 0) << "no such row";
}

TEST_F(JunctionTest, CurrentCellSelectionAndOwnerAreInJunctionTerms) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeInteractive);
  EXPECT_TRUE(j.IsInteractive());
  // Grid column 3, row 7 is column 2, row 6 for the junction. With no block selected, the
  // selection is that single cell.
  grid_->GotoCell(3, 7);
  POINT current{-9, -9};
  j.GetCurrentCell(&current);
  EXPECT_EQ(current.x, 2);
  EXPECT_EQ(current.y, 6);
  RECT selection{};
  j.GetSelection(&selection);
  EXPECT_EQ(selection.left, 2);
  EXPECT_EQ(selection.top, 6);
  EXPECT_EQ(selection.right, 2);
  EXPECT_EQ(selection.bottom, 6);
  // Both corners move down by one, and right and bottom belong to the selection: grid columns 2 to
  // 5 become 1 to 4.
  grid_->SelectRange(2, 3, 5, 9, TRUE);
  j.GetSelection(&selection);
  EXPECT_EQ(selection.left, 1);
  EXPECT_EQ(selection.top, 2);
  EXPECT_EQ(selection.right, 4);
  EXPECT_EQ(selection.bottom, 8);
  EXPECT_EQ(j.GetOwnerWindow(), parent_);

  // The frame answers whether a chart uses the range, given as the filter computed it.
  const RECT asked{1, 2, 3, 4};
  // Unlike the selection, this range is handed on without a shift; the recorded query below holds
  // the same 1 and 4 that were asked.
  EXPECT_FALSE(j.IsRangeUsedByChart(&asked));
  chartUse_ = 1;
  EXPECT_TRUE(j.IsRangeUsedByChart(&asked));
  ASSERT_EQ(chartQueries_.size(), 2u);
  EXPECT_EQ(chartQueries_[1].left, 1);
  EXPECT_EQ(chartQueries_[1].bottom, 4);

  // The target range grows the sheet and leaves the current cell where it was.
  grid_->GotoCell(1, 1);
  // Bottom 700 is itself part of the range, so it spans 701 rows.
  const RECT target{0, 0, 3, 700};
  j.SetTargetRange(&target);
  EXPECT_GE(grid_->GetSheetRowCount(-1), 701);
  j.GetCurrentCell(&current);
  EXPECT_EQ(current.x, 0);
  EXPECT_EQ(current.y, 0);
}

TEST_F(JunctionTest, UsedExtentAndLimits) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  // The used extent counts the heading row and column: row 4 gives 5 data rows and the heading, 6,
  // and column 2 gives 3 and the heading, 4. The limits below count data cells alone, so the two
  // pairs cannot be compared directly.
  ASSERT_EQ(Put(4, 2, 1, kDXCellNumber), 1);
  int32_t rows = 0, columns = 0;
  EXPECT_EQ(j.GetUsedExtent(&rows, &columns), 1);
  EXPECT_EQ(rows, 6);
  EXPECT_EQ(columns, 4);
  EXPECT_EQ(j.GetLimits(&rows, &columns), 1);
  EXPECT_EQ(rows, 32000);
  EXPECT_EQ(columns, 254) << "data columns, beside the heading column";
  EXPECT_EQ(DXDefaultFieldWidth(), 20);
}

TEST_F(JunctionTest, SettingsFileLivesInTheDataFolder) {
  pwfile::SetDataFolder(pwtest::TempRoot() + "/data");
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  EXPECT_EQ(QString::fromUtf16(j.GetSettingsPath()), pwtest::TempRoot() + "/data/Vexa5_DX.ini");
  // The folder is shared by the whole process, so the temp path must not stay set for the tests
  // that follow.
  pwfile::SetDataFolder(QString());
}

TEST_F(JunctionTest, SmallTransfersShowTheWaitCursorLargeOnesTheProgressWindow) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  // The choice rests on the number of cells in the target range: 100 still get the wait cursor and
  // 121 the window. SetTargetRange therefore has to come before BeginProgress.
  const RECT small{0, 0, 9, 9};  // 10 x 10 cells
  j.SetTargetRange(&small);
  EXPECT_EQ(j.BeginProgress(1, u"読み込み"), 0);
  EXPECT_EQ(j.GetWaitCursorFlag(), 1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_FALSE(progress_.shown());
  j.StepProgress(50);
  EXPECT_EQ(j.ContinueProgress(), 1);
  // A first argument of 0 ends the progress. Qt keeps override cursors on a stack for the whole
  // application, so a start without its end would leave the wait cursor showing.
  EXPECT_EQ(j.BeginProgress(0, nullptr), 1);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(j.GetWaitCursorFlag(), 0);

  const RECT large{0, 0, 10, 10};  // 11 x 11 cells
  j.SetTargetRange(&large);
  j.BeginProgress(1, u"読み込み");
  EXPECT_EQ(j.GetWaitCursorFlag(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(progress_.shown());
  EXPECT_EQ(progress_.text(), u"読み込み");
  j.StepProgress(40);
  EXPECT_EQ(progress_.progress(), 40);
  EXPECT_EQ(j.ContinueProgress(), 1);
  // Cancelling does not stop the transfer by itself. It makes ContinueProgress answer 0, and the
  // transferring code has to ask for that; under the wait cursor the answer stayed 1.
  progress_.Cancel();
  EXPECT_EQ(j.ContinueProgress(), 0);
  j.BeginProgress(0, nullptr);
  EXPECT_FALSE(progress_.shown());

  // Without a progress window every transfer runs under the wait cursor.
  SetAppProgressWindow(nullptr);
  // Made after the window is taken away, so it cannot hold on to the one that the first junction
  // used.
  Vexa5_DX_Junction bare(grid_.get(), kDXModeSilent);
  bare.SetTargetRange(&large);
  bare.BeginProgress(1, nullptr);
  EXPECT_EQ(bare.GetWaitCursorFlag(), 1);
  EXPECT_EQ(bare.ContinueProgress(), 1);
  bare.BeginProgress(0, nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(JunctionTest, ShiftCellsDownMovesTheRangeColumnsByItsHeight) {
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  // Each value tells where it came from, 31 being row 3, column 1, so a cell moved to the wrong
  // place shows its origin.
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) ASSERT_EQ(Put(row, col, row * 10 + col, kDXCellNumber), 1);
  const RECT range{0, 1, 1, 3};  // columns 0 and 1, rows 1 to 3: three rows
  ASSERT_EQ(j.ShiftCellsDown(&range), 1);
  for (int col = 0; col < 2; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(Value(col, 0).GetValue(), col) << "above the range";
    // Row 4 lies below the range and moves too, from 4 to 7. It is also where row 1 lands, so it
    // has to be read before row 1 is written over it; a copy from the top down would lose 40 and
    // 41.
    for (int row = 1; row < 5; ++row) EXPECT_EQ(Value(col, row + 3).GetValue(), row * 10 + col);
    EXPECT_EQ(Value(col, 1).GetValue(), 10 + col) << "the old cells stay until overwritten";
  }
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Value(2, row).GetValue(), row * 10 + 2);
  // 0xFFFF is the kind read from a cell that was never written.
  EXPECT_EQ(Value(2, 7).GetValueKind(), 0xFFFF) << "other columns stay";
}

TEST_F(JunctionTest, ShiftCellsDownRefusesWhenAUsedCellWouldPassTheLastRow) {
  MakeGrid(std::make_unique<pwtest::SmallGridCtl>(&mgr_, 12, 20));  // data rows 0 to 10
  Vexa5_DX_Junction j(grid_.get(), kDXModeSilent);
  ASSERT_EQ(grid_->GetSheetRowCount(-1), 12);
  ASSERT_EQ(Put(0, 0, 1, kDXCellNumber), 1);
  ASSERT_EQ(Put(9, 0, 9, kDXCellNumber), 1);
  ASSERT_EQ(Put(10, 3, 10, kDXCellNumber), 1);

  const RECT tooFar{0, 0, 0, 1};  // row 9 would go to row 11
  // The height is 2, so 9 + 2 = 11 passes the last data row, 10. The refusal comes before anything
  // moves: row 0 has not been copied to row 2, and the sheet has not grown.
  EXPECT_EQ(j.ShiftCellsDown(&tooFar), 0);
  EXPECT_EQ(Value(0, 0).GetValue(), 1);
  EXPECT_EQ(Value(0, 9).GetValue(), 9);
  EXPECT_EQ(Value(0, 2).GetValueKind(), 0xFFFF);
  EXPECT_EQ(Value(0, 10).GetValueKind(), 0xFFFF);
  EXPECT_EQ(grid_->GetSheetRowCount(-1), 12);

  const RECT oneRow{0, 0, 0, 0};  // row 9 goes to row 10, the last; column 3 is not moved
  // Only the range's own columns matter. The used cell at row 10 in column 3 would have no room to
  // move, yet it does not block the shift of column 0.
  EXPECT_EQ(j.ShiftCellsDown(&oneRow), 1);
  EXPECT_EQ(Value(0, 10).GetValue(), 9);
  EXPECT_EQ(Value(0, 1).GetValue(), 1);
  EXPECT_EQ(Value(3, 10).GetValue(), 10);
}

TEST(ReadJunction, TellsWhetherTheAnchorRowAndColumnReceivedText) {
  struct Write {
    int row, col;
    DXCellType type;
  };
  struct Row {
    const char* name;
    std::vector<Write> writes;
    int rowHasText, columnHasText;
  };
  // The anchor is column 2, row 3, while the writes give the row first. The row flag needs a text
  // in row 3 right of column 2, and the column flag a text in column 2 below row 3; the anchor
  // cell counts for neither. A flag once set is not cleared by a later number.
  const Row rows[] = {
      {"text right of the anchor", {{3, 5, kDXCellText}, {4, 2, kDXCellNumber}}, 1, 0},
      {"text at the anchor itself", {{3, 2, kDXCellText}}, 0, 0},
      {"text below the anchor", {{7, 2, kDXCellText}}, 0, 1},
      {"text left of and above the anchor", {{3, 1, kDXCellText}, {2, 2, kDXCellText}}, 0, 0},
      {"a number after the text keeps it", {{3, 4, kDXCellText}, {3, 5, kDXCellNumber}}, 1, 0},
      {"a number first, a text later", {{5, 2, kDXCellNumber}, {6, 2, kDXCellText}}, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DX_Read_Junction j(2, 3);
    EXPECT_FALSE(j.IsInteractive());
    // A null info is accepted here, even for a text.
    for (const Write& w : r.writes) EXPECT_EQ(j.PutCell(w.row, w.col, u"x", w.type, nullptr), 1);
    EXPECT_EQ(j.RowHasText(), r.rowHasText);
    EXPECT_EQ(j.ColumnHasText(), r.columnHasText);
  }
}

TEST(BaseJunction, AnswersOfTheInterfaceItself) {
  DX_Read_Junction j;
  EXPECT_EQ(j.EnsureSize(5, 5), 1);
  // Answers -1, which differs from the 0 that the grid junction's PutCell gives for a refused
  // cell.
  EXPECT_EQ(j.PutCellText(0, 0, "x"), -1);
  EXPECT_EQ(j.AddSheet(), 0);
  EXPECT_FALSE(j.IsRangeUsedByChart(nullptr));
  EXPECT_EQ(j.GetSettingsPath(), nullptr);
  EXPECT_EQ(j.ShiftCellsDown(nullptr), 0);
  // Returns the type set before: -1 while none has been set, then the 18 from this call.
  EXPECT_EQ(j.SetFileType(18), -1);
  EXPECT_EQ(j.SetFileType(7), 18);
  EXPECT_EQ(j.BeginProgress(1, nullptr), 0);
  EXPECT_EQ(j.ContinueProgress(), 1);
  EXPECT_EQ(j.BeginProgress(0, nullptr), 1);
  // These two turn days into sheet seconds, as (days - 1462) * 86400 where the offset applies.
  EXPECT_EQ(j.SecondsPerDay(), 86400.0);
  EXPECT_EQ(j.DateSystemOffset(), 1462.0);
  // A right edge of -1 lies left of column 0, so the target range is empty until one is set.
  EXPECT_EQ(j.GetTargetRange().right, -1);
  EXPECT_EQ(j.GetBufferSize(), 4096);
  int32_t rows = 0, columns = 0;
  j.GetLimits(&rows, &columns);
  EXPECT_EQ(rows, 32000);
  // One more than the 254 of the grid junction, which sets a column aside for the headings.
  EXPECT_EQ(columns, 255);
}

}  // namespace
