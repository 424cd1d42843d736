// A library item's cell list as the scrap makes it: the data layer's own tables, stored and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cell_record.h"
#include "core/keyed_store.h"
#include "data/cell_table.h"
#include "toolbox/memory.h"
#include "translate/document/library_conversion.h"

namespace {

using namespace PWIO;

// One cell of a test table. The text pointer decides the kind, so number and format count just
// when it is null; format 0 stands for no format.
struct Cell {
  int32_t row, column;
  const char16_t* text;  // none: a number
  double number;
  uint16_t format;
};

CellRecord RecordOf(const Cell& c) {
  CellRecord r{};
  if (c.text) {
    // The length is in UTF-16 code units, taken up to the terminator: 系列 gives 2.
    r.SetText(c.text, int32_t(std::u16string(c.text).size()));
    r.flags = kCellText;
  } else {
    r.flags = kCellNumber;
    r.v.number.value = c.number;
    // A zero format leaves kCellHasFormat unset, so 10 with format 7 and 20 with format 0 go in
    // with different flags, and the flag comparison in the test covers that difference.
    if (c.format) {
      r.flags |= kCellHasFormat;
      r.v.number.format = c.format;
    }
  }
  return r;
}

// Cells written row by row, as a range copy writes them: not in index order.
Handle TableOf(int32_t lastRow, int32_t lastColumn, const std::vector<Cell>& cells) {
  Handle t = NewCellTable();
  // Both arguments are last indexes, not counts: 2 and 1 make three rows by two columns.
  EXPECT_EQ(ResetCellTable(t, lastRow, lastColumn), kStatusOK);
  for (const Cell& c : cells) {
    const CellRecord r = RecordOf(c);
    EXPECT_EQ(SetCell(t, &r, c.row, c.column), kStatusOK);
  }
  return t;
}

TEST(CellListConversion, ScrapTablesSurviveTheFileVersionAndBack) {
  const struct {
    const char* name;
    int32_t lastRow, lastColumn;
    std::vector<Cell> cells;
  } cases[] = {
      {"texts and plain numbers", 2, 1,
       {{0, 0, u"a", 0, 0}, {0, 1, u"系列", 0, 0}, {1, 0, nullptr, 1.5, 0}, {1, 1, nullptr, 2, 0},
        {2, 0, nullptr, -3, 0}, {2, 1, nullptr, 4.25, 0}}},
      {"formatted numbers and holes", 3, 2,
       {{0, 1, u"年", 0, 0}, {1, 0, nullptr, 10, 7}, {1, 2, nullptr, 20, 0}, {3, 1, nullptr, 30, 3},
        {3, 2, u"長いテキストの列見出し", 0, 0}}},
      {"one plain number", 0, 0, {{0, 0, nullptr, 42, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Handle table = TableOf(c.lastRow, c.lastColumn, c.cells);
    Handle list = NewKeyedStore(kKeyedStoreSparse);
    ASSERT_EQ(KeyedStorePutHandle(list, 0, 3, table), kStatusOK);
    Handle stored = LibraryCellListToFileVersion(list, kLibraryCodeV7);
    ASSERT_NE(stored, nullptr);
    Handle back = LibraryCellListFromFileVersion(stored, kLibraryCodeV7, false);
    ASSERT_NE(back, nullptr);
    Handle again = KeyedStoreGetHandle(back, 0, 3);
    ASSERT_NE(again, nullptr);
    // Starting at -1 matters for the one-cell case: its expected sizes are 0 and 0, which zeroed
    // variables would match even if the call set nothing.
    int32_t rows = -1, columns = -1;
    GetCellTableSize(again, &rows, &columns);
    EXPECT_EQ(rows, c.lastRow);
    EXPECT_EQ(columns, c.lastColumn);
    // Visits the holes as well as the written cells. Where a cell is flagged neither text nor
    // number, the flags are the whole comparison.
    for (int32_t row = 0; row <= c.lastRow; ++row) {
      for (int32_t column = 0; column <= c.lastColumn; ++column) {
        CellRecord want{}, got{};
        ASSERT_EQ(GetCell(table, &want, row, column), kStatusOK);
        ASSERT_EQ(GetCell(again, &got, row, column), kStatusOK);
        SCOPED_TRACE(testing::Message() << "cell " << row << "," << column);
        EXPECT_EQ(got.flags, want.flags);
        if (want.flags & kCellText) {
          EXPECT_EQ(std::u16string(got.v.text), std::u16string(want.v.text));
        } else if (want.flags & kCellNumber) {
          EXPECT_EQ(got.v.number.value, want.v.number.value);
          EXPECT_EQ(got.v.number.format, want.v.number.format);
        }
      }
    }
    // table and again are disposed beside the stores they were put into or fetched from, so the
    // test treats them as handles of its own.
    for (Handle h : {table, list, stored, back, again}) pwml_DisposeHandle(h);
  }
}

}  // namespace
