/*
 * Feeds byte strings to ParseTextToCellTable and reads the resulting table back cell by cell.
 * Parse wraps the bytes in a handle, parses them and leaves the table and its status in the
 * fixture, where ExpectSize, At and TextAt look, so those helpers speak of the latest Parse. Sizes
 * are the last row and last column counted from 0, not counts. The scanner, the number parts and
 * the locale's words are set up before a test parses anything. A refused text gives a null table
 * with the reason in status_.
 */
#include "data/cell_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <QString>

#include "data/cell_table.h"
#include "data/entry_text.h"
#include "platform/codepage/codepage.h"
#include "tests/support/intl_fixture.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"
#include "toolbox/memory.h"

namespace {

class CellTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    EXPECT_EQ(SetUpEntryLocaleWords(), 1);
    EXPECT_EQ(SetUpDateWords(), 1);
  }
  void TearDown() override {
    if (table_) pwml_DisposeHandle(table_);
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }

  // The caller owns the handle. Its length comes from the string's size, so zeros inside the bytes
  // survive and a test can place one in mid-text.
  static Handle Bytes(const std::string& bytes) {
    Handle h = pwml_NewHandle(int32_t(bytes.size()));
    if (h && !bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  // Parses the bytes; the table stays the fixture's.
  Handle Parse(const std::string& bytes, uint16_t options = 0) {
    Handle text = Bytes(bytes);
    // The old table goes before table_ is overwritten. A refused parse stores null here, which is
    // why TearDown and the next Parse test the pointer first.
    if (table_) pwml_DisposeHandle(table_);
    table_ = ParseTextToCellTable(text, options, &status_);
    pwml_DisposeHandle(text);
    return table_;
  }
  void ExpectSize(int32_t lastRow, int32_t lastColumn) {
    // Starting at -1 means a call that writes nothing cannot pass for a table of one cell, whose
    // last row and column are both 0.
    int32_t r = -1, c = -1;
    GetCellTableSize(table_, &r, &c);
    EXPECT_EQ(r, lastRow);
    EXPECT_EQ(c, lastColumn);
  }
  CellRecord At(int32_t row, int32_t column) {
    CellRecord cell;
    EXPECT_EQ(GetCell(table_, &cell, row, column), kStatusOK) << row << "," << column;
    return cell;
  }
  std::u16string TextAt(int32_t row, int32_t column) {
    const CellRecord c = At(row, column);
    // The flags must equal kCellText exactly. A number cell gives the marker text, so a wrong
    // classification shows up in the comparison and v.text is not read from it.
    if (c.flags != kCellText) return u"<not text>";
    return std::u16string(c.v.text, size_t(c.TextLength()));
  }

  pwtest::IntlRecords intl_;
  Handle table_ = nullptr;
  PWStatus status_ = -1;
};

TEST_F(CellTextTest, TabsSeparateFieldsAndEveryLineEndStartsARow) {
  // The case with a zero passes its length: ten characters and the literal's own closing zero make
  // 11. Built from the bare literal, the string would stop at the inner zero and the "\r5" behind
  // it would not be tested.
  struct Case {
    const char* name;
    std::string text;
    int32_t lastRow;
  } cases[] = {
      {"carriage returns", "1\t2\r3\t4", 1},
      {"line feeds", "1\t2\n3\t4", 1},
      {"pairs", "1\t2\r\n3\t4", 1},
      {"a final line end adds no row", "1\t2\r\n3\t4\r\n", 1},
      {"the terminating zero ends the text", std::string("1\t2\r3\t4\0\r5", 11), 1},
      {"an empty line between counts", "1\t2\r\r3\t4", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Parse(c.text));
    EXPECT_EQ(status_, kStatusOK);
    ExpectSize(c.lastRow, 1);
    EXPECT_EQ(At(0, 1).v.number.value, 2);
    EXPECT_EQ(At(c.lastRow, 0).v.number.value, 3);
    // The table's store keeps a format word with every number.
    EXPECT_EQ(At(c.lastRow, 1).flags, kCellNumber | kCellHasFormat);
    EXPECT_EQ(At(c.lastRow, 1).v.number.format, 0);
    EXPECT_EQ(CheckCellTable(table_), kStatusOK);
  }
  // The first line end closes row 0 and the second closes an empty row 1. No further row follows
  // the final line end, so the last row is 1.
  ASSERT_TRUE(Parse("1\r\r"));
  ExpectSize(1, 0);
  EXPECT_EQ(At(1, 0).flags, 0) << "an empty line is an empty row";
}

TEST_F(CellTextTest, FieldsAreClassified) {
  // The last literal is split because a hex escape takes every hex digit that follows: "\x72"
  // would be the letter r, not the control character 7 and then a 2.
  ASSERT_TRUE(Parse("a\t1.5\t\"x\"\t\t2024/1/5\t12:30\t2024/1/5 12:30\t15%\r\"12\"\t\x01\x02\t4\x7""2"));
  EXPECT_EQ(TextAt(0, 0), u"a");
  EXPECT_EQ(At(0, 1).flags, kCellNumber | kCellHasFormat);
  EXPECT_EQ(At(0, 1).v.number.value, 1.5);
  EXPECT_EQ(TextAt(0, 2), u"x") << "quotes removed";
  EXPECT_EQ(At(0, 3).flags, 0) << "an empty field is skipped";
  // The word for a date with a time combines the other two: 0x8100 | 0xA000 is 0xA100.
  const struct {
    int32_t column;
    uint16_t format;
  } dates[] = {{4, 0x8100}, {5, 0xA000}, {6, 0xA100}};
  for (const auto& d : dates) {
    const CellRecord c = At(0, d.column);
    EXPECT_EQ(c.flags, kCellNumber | kCellHasFormat) << d.column;
    EXPECT_EQ(c.v.number.format, d.format) << d.column;
  }
  // A time without a date is stored as seconds since midnight, here 45000.
  EXPECT_EQ(At(0, 5).v.number.value, 12 * 3600 + 30 * 60);
  EXPECT_DOUBLE_EQ(At(0, 7).v.number.value, 0.15);
  EXPECT_EQ(TextAt(1, 0), u"12") << "a quoted number stays text";
  EXPECT_EQ(At(1, 1).flags, 0) << "control characters are dropped";
  EXPECT_EQ(At(1, 2).v.number.value, 42) << "and the rest of the field closes up";
  // Row 0 has eight fields and row 1 three, so the widest row sets the last column, 7.
  ExpectSize(1, 7);
}

TEST_F(CellTextTest, TrailingTextOnlyWhereTheOptionsAllowIt) {
  const std::string text = "5 kg\t6 kg\r7 kg\t8 kg";
  const struct {
    uint16_t options;
    bool numbers[4];  // (0,0) (0,1) (1,0) (1,1)
  } cases[] = {
      {0, {false, false, false, false}},
      {kParseAllowTrailingText, {true, true, true, true}},
      {kParseAllowTrailingText | kParseExactFirstColumn, {false, true, false, true}},
      {kParseAllowTrailingText | kParseExactFirstRow, {false, false, true, true}},
      {kParseExactFirstColumn | kParseExactFirstRow, {false, false, false, false}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Parse(text, c.options));
    for (int i = 0; i < 4; ++i) {
      // Cell i is row i / 2, column i % 2, and the fields were chosen to hold 5 + i: cell 2 is row
      // 1, column 0, with "7 kg".
      const CellRecord cell = At(i / 2, i % 2);
      EXPECT_EQ((cell.flags & kCellNumber) != 0, c.numbers[i]) << "options " << c.options << " cell " << i;
      if (c.numbers[i]) {
        EXPECT_EQ(cell.v.number.value, 5 + i);
      }
    }
  }
}

TEST_F(CellTextTest, SystemCodePageTextBecomesUnicode) {
  // The second bytes of "ソ" and "表" are that of a backslash: a field is decoded whole, never
  // byte by byte.
  const QByteArray bytes = pwcodepage::FromUnicode(932, u"データ\tソ表\r名前");
  ASSERT_TRUE(Parse(bytes.toStdString()));
  EXPECT_EQ(TextAt(0, 0), u"データ");
  EXPECT_EQ(TextAt(0, 1), u"ソ表");
  EXPECT_EQ(TextAt(1, 0), u"名前");
  // A lead byte cut off by a tab is not a character: it is replaced, never read past.
  ASSERT_TRUE(Parse("\x83\tA"));
  EXPECT_EQ(TextAt(0, 1), u"A");
  EXPECT_EQ(At(0, 0).flags, kCellText);
}

TEST_F(CellTextTest, OverlongFieldsAndOversizedTablesFailCleanly) {
  ASSERT_TRUE(Parse(std::string(127, 'a')));
  EXPECT_EQ(TextAt(0, 0).size(), 127u);
  // One field of 128 characters refuses the whole text; the good field before it does not save a
  // partial table.
  EXPECT_EQ(Parse("ok\t" + std::string(128, 'a')), nullptr);
  EXPECT_EQ(status_, kStatusCellTextTooLong);
  EXPECT_EQ(Parse(std::string(5000, 'b')), nullptr) << "a field is cut at 255 characters first";
  EXPECT_EQ(status_, kStatusCellTextTooLong);
  // Two-byte characters: 127 of them fit.
  const QString kana(127, QChar(u'ア'));
  ASSERT_TRUE(Parse(pwcodepage::FromUnicode(932, kana).toStdString()));
  EXPECT_EQ(TextAt(0, 0).size(), 127u);

  // 5001 columns by 4001 rows is more than a table can index.
  EXPECT_EQ(Parse(std::string(5000, '\t') + "x" + std::string(4000, '\r') + "y"), nullptr);
  // That would be 20,009,001 cells, although the text itself is only about 9,000 bytes long.
  EXPECT_EQ(status_, kStatusCellBadDimensions);
  // A wide line is sized once, not column by column.
  ASSERT_TRUE(Parse(std::string(20000, '\t') + "z"));
  ExpectSize(0, 20000);
  EXPECT_EQ(TextAt(0, 20000), u"z");
}

TEST_F(CellTextTest, EmptyTextsGiveAnEmptyTable) {
  // No bytes, a zero in first place, and fields that are empty once the control character is
  // dropped all end alike. The two tabs of the last text do not widen the table.
  for (const std::string& text : {std::string(), std::string("\0abc", 4), std::string("\t\t\x01")}) {
    ASSERT_TRUE(Parse(text));
    ExpectSize(0, 0);
    EXPECT_EQ(At(0, 0).flags, 0);
  }
  table_ = ParseTextToCellTable(nullptr, 0, &status_);
  ASSERT_TRUE(table_);
  EXPECT_EQ(status_, kStatusOK);
}

}  // namespace
