/*
 * Compiles formula texts, or takes opcode bytes written by hand, and runs them through
 * RunFormulaCode against a small in-memory sheet. In sheet mode a run fills a destination column,
 * and the tests compare that column with the expected rows, along with the returned status and the
 * messages shown. In evaluation mode the destination is -1 and the value ends up in a definitions
 * list or in a handle given to the caller. RunFormulaCode leaves the code handle with its caller,
 * so the same code can be run twice and has to be disposed of afterwards.
 */
#include "data/formula_interpreter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "data/cell_table.h"
#include "data/entry_text.h"
#include "data/formula_compiler.h"
#include "tests/data/formula_test_util.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/support/intl_fixture.h"
#include "tests/support/packed.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "text/formats/scanner.h"

namespace {

// Columns count from 1 here, and row 0 holds the label, so data starts at row 1. Column C is
// filled down to kRows, which makes 7 the last used row and `A[8]` an index out of range.
constexpr int32_t kA = 1, kB = 2, kC = 3;
constexpr int32_t kRows = 7;

// Holds the sheet that the tests share and the helpers to compile, run and read back. Some tests
// call SetUp again inside their loops to restore the starting cells; it overwrites the cells it
// names but does not clear others, so a cell that a test adds elsewhere stays.
class FormulaInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    // A: label, 1, 2, text, empty, 5. B: 10, 20, 30. C (the destination): old texts.
    sheet_.PutText(0, kA, u"A");
    sheet_.PutNumber(1, kA, 1);
    sheet_.PutNumber(2, kA, 2);
    sheet_.PutText(3, kA, u"x");
    sheet_.PutNumber(5, kA, 5);
    sheet_.PutNumber(1, kB, 10);
    sheet_.PutNumber(2, kB, 20);
    sheet_.PutNumber(3, kB, 30);
    // With a text in each destination row, a row that the run skipped reads "t:old", while one it
    // cleared reads "-".
    for (int32_t row = 1; row <= kRows; ++row) sheet_.PutText(row, kC, u"old");
  }
  void TearDown() override {
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }

  // The text handle is needed only during compilation. The returned code belongs to the caller,
  // and it can be null, so callers check it before running.
  FormulaCode Compile(const std::string& text, FillHandleControl* definitions = nullptr,
                      int16_t mode = kFormulaExpressionMode) {
    Handle h = pwtest::TextHandle(text);
    FormulaCode code = CompileFormula(h, definitions, mode);
    pwml_DisposeHandle(h);
    return code;
  }

  // Compiles and runs the formula for column C in sheet mode.
  PWStatus RunForC(const std::string& text) {
    FormulaCode code = Compile(text);
    EXPECT_NE(code, nullptr) << text;
    if (!code) return -1;
    // Passes no result place and no definitions: the value can only go to column C.
    const PWStatus s = RunFormulaCode(code, nullptr, nullptr, sheet_.id(), kC, true);
    pwml_DisposeHandle(code);
    return s;
  }

  // Rows 1 to kRows of a sheet column: numbers, 't:' texts, '-' for none.
  std::vector<std::string> Column(int32_t column) const {
    // A missing cell and a record with neither the number nor the text flag both read "-", so
    // tests do not depend on whether clearing erases the record. Text is tested before number.
    std::vector<std::string> out;
    for (int32_t row = 1; row <= kRows; ++row) {
      auto it = sheet_.cells.find({row, column});
      if (it == sheet_.cells.end() || !(it->second.flags & (kCellNumber | kCellText)))
        out.push_back("-");
      else if (it->second.flags & kCellText)
        out.push_back("t:" + QString::fromUtf16(it->second.v.text).toStdString());
      else
        out.push_back(pwtest::Num(it->second.v.number.value));
    }
    return out;
  }

  pwtest::IntlRecords intl_;
  pwfake::FormulaMessages messages_;
  pwfake::FakeSheet sheet_{1};
  // Points at sheet_, which must therefore stay declared before it, so that it is built earlier
  // and destroyed later.
  pwfake::FakeDocument document_{{&sheet_}};
};

using Col = std::vector<std::string>;

// Expected columns list rows 1 to 7, and several cases fix precedence and grouping. `-A^2` gives
// -25 in row 5, so the power comes before the sign. `2^A^2` groups from the right: with A = 5 it
// is 2^25 = 33554432, where left grouping would give 32^2 = 1024. `B/A/2` groups from the left:
// 20/2/2 = 5. `!A-1` negates the difference: with A = 1 it is !(0) = 1.
TEST_F(FormulaInterpreterTest, FormulasOverColumns) {
  struct Case {
    const char* text;
    Col column;
  } cases[] = {
      {"A+1", {"2", "3", "-", "-", "6", "-", "-"}},
      {"1", {"1", "-", "-", "-", "-", "-", "-"}},
      {"A+B", {"11", "22", "-", "-", "-", "-", "-"}},
      {"B-A", {"9", "18", "-", "-", "-", "-", "-"}},
      {"A*2+B", {"12", "24", "-", "-", "-", "-", "-"}},
      {"A*(2+B)", {"12", "44", "-", "-", "-", "-", "-"}},
      {"B/A/2", {"5", "5", "-", "-", "-", "-", "-"}},
      {"-A^2", {"-1", "-4", "-", "-", "-25", "-", "-"}},
      {"2^A^2", {"2", "16", "-", "-", "33554432", "-", "-"}},
      {"A%", {"0.01", "0.02", "-", "-", "0.050000000000000003", "-", "-"}},
      {"A<2", {"1", "0", "-", "-", "0", "-", "-"}},
      {"A>=2", {"0", "1", "-", "-", "1", "-", "-"}},
      {"A==1|A==5", {"1", "0", "-", "-", "1", "-", "-"}},
      {"A!=1&B", {"0", "1", "-", "-", "-", "-", "-"}},
      {"!A-1", {"1", "0", "-", "-", "0", "-", "-"}},
      {"A[5]", {"5", "-", "-", "-", "-", "-", "-"}},
      {"A[1.9]*B", {"10", "20", "30", "-", "-", "-", "-"}},
      {"B[A[2]+1]", {"30", "-", "-", "-", "-", "-", "-"}},
      {"A[0]", {"-", "-", "-", "-", "-", "-", "-"}},  // the label is text: nothing is stored
      {"Label", {"-", "-", "-", "-", "-", "-", "-"}},
      {"A", {"1", "2", "t:x", "-", "5", "-", "-"}},
      {"#Min*#PI", {"6.2831853071795862", "-", "-", "-", "-", "-", "-"}},
      {"Z", {"-", "-", "-", "-", "-", "-", "-"}},  // a column beyond the sheet is empty
  };
  // A single value fills row 1 only, but spreads over the rows when combined with a column:
  // `A[1.9]*B` cuts the index to 1, takes A[1] = 1 and gives 10, 20, 30. Rounding the index would
  // have given 20, 40, 60. An operator yields nothing for a row where an operand is text or empty,
  // so `A+B` stops after row 2, while plain `A` copies the text too.
  for (const Case& c : cases) {
    SetUp();  // the destination holds its old texts again
    EXPECT_EQ(RunForC(c.text), kStatusOK) << c.text;
    EXPECT_EQ(Column(kC), c.column) << c.text;
    // The source column must come through unchanged, its text and its gap included.
    EXPECT_EQ(Column(kA), (Col{"1", "2", "t:x", "-", "5", "-", "-"})) << c.text;
  }
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(FormulaInterpreterTest, DivisionByZeroAndExactComparison) {
  // Dividing by zero is not a run error: the status stays OK and the infinity or NaN is stored as
  // the cell's number.
  EXPECT_EQ(RunForC("5/0"), kStatusOK);
  EXPECT_TRUE(std::isinf(sheet_.NumberAt(1, kC)));
  EXPECT_EQ(RunForC("0/0"), kStatusOK);
  EXPECT_TRUE(std::isnan(sheet_.NumberAt(1, kC)));
  // In doubles 0.1 + 0.2 is slightly more than 0.3, so a comparison with a tolerance would store 1
  // here.
  sheet_.PutNumber(1, kA, 0.1 + 0.2);
  sheet_.PutNumber(1, kB, 0.3);
  EXPECT_EQ(RunForC("A==B"), kStatusOK);
  EXPECT_EQ(sheet_.NumberAt(1, kC), 0);
}

TEST_F(FormulaInterpreterTest, DestinationFormatsAreKept) {
  // Row 1 now has no destination cell at all, while row 2 has a date-time cell with its own
  // format, so one run covers both the new and the kept format.
  sheet_.cells.erase({1, kC});
  CellRecord dated;
  dated.SetNumber(0, 0x8100, true);
  dated.flags |= kCellDateTime;
  sheet_.cells[{2, kC}] = dated;
  EXPECT_EQ(RunForC("A*86400"), kStatusOK);
  const CellRecord& kept = sheet_.cells.at({2, kC});
  // Row 2 of A is 2, and 2 * 86400 = 172800. Only the value is replaced; the flags and format come
  // from the old cell.
  EXPECT_EQ(kept.v.number.value, 172800);
  EXPECT_TRUE(kept.flags & kCellHasFormat);
  EXPECT_TRUE(kept.flags & kCellDateTime);
  EXPECT_EQ(kept.v.number.format, 0x8100);
  // A cell without a format before gets the general format.
  const CellRecord& plain = sheet_.cells.at({1, kC});
  EXPECT_EQ(plain.v.number.format, 0);
}

// The valid index range includes row 0, as `A[0]` runs without error elsewhere, but not -1 or 8.
// An index that yields no number, as with `A[Label]`, gets the same status. The status returned
// and the one shown can differ, so they are listed separately.
TEST_F(FormulaInterpreterTest, RunErrors) {
  struct Case {
    const char* text;
    PWStatus status;
    PWStatus told;  // the message shown, 0 for none
  } cases[] = {
      {"A[-1]", kStatusFormulaBadIndex, kStatusFormulaBadIndex},
      {"A[8]", kStatusFormulaBadIndex, kStatusFormulaBadIndex},
      {"A[Label]", kStatusFormulaBadIndex, kStatusFormulaBadIndex},
      // No function of the user's is ever resolved: the name is told as one no function has.
      {"foo(A)", kStatusUserFunctionUnresolved, kStatusFormulaUserCall},
      {"Avg(A,B)", kStatusFormulaUnknownCode, 0},  // no built-in function is installed
  };
  for (const Case& c : cases) {
    SetUp();
    // The fake collects messages across runs, so the list must be emptied for the comparison to
    // cover this case alone.
    messages_.shown.clear();
    EXPECT_EQ(RunForC(c.text), c.status) << c.text;
    EXPECT_EQ(messages_.shown, c.told ? std::vector<PWStatus>{c.told} : std::vector<PWStatus>{})
        << c.text;
    // The work copy went back whole: the sheet is as it was.
    EXPECT_EQ(Column(kC), Col(kRows, "t:old")) << c.text;
    EXPECT_EQ(Column(kB), (Col{"10", "20", "30", "-", "-", "-", "-"})) << c.text;
  }
}

// Code written byte by byte, run in sheet mode for column C.
PWStatus RunBytes(const std::vector<uint8_t>& bytes, int16_t sheet, Handle* result = nullptr,
                  bool sheetMode = true) {
  // The handle is sized to the bytes exactly, so code that lacks its end really stops at the end
  // of the block. Outside sheet mode there is no destination column, hence -1.
  Handle code = pwml_NewHandle(int32_t(bytes.size()));
  std::memcpy(*code, bytes.data(), bytes.size());
  const PWStatus s = RunFormulaCode(code, result, nullptr, sheet, sheetMode ? kC : -1, sheetMode);
  pwml_DisposeHandle(code);
  return s;
}

// These byte sequences bypass the compiler, so the interpreter itself has to detect the damage and
// return a status.
TEST_F(FormulaInterpreterTest, MalformedCode) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    PWStatus status;
  } cases[] = {
      {"header only", {0xFF, 0xFF}, kStatusFormulaCodeUnterminated},
      {"cut payload", {0xFF, 0xFF, 0x01, 0x05, 0x0A, 0x00, 0, 0}, kStatusFormulaCodeUnterminated},
      {"operator without values", {0xFF, 0xFF, 0x02, 0x82, 0x00, 0x00}, kStatusFormulaStack},
      {"store without value", {0xFF, 0xFF, 0x00, 0x86, 0x00, 0x00}, kStatusFormulaStack},
      {"list entry as value", {0xFF, 0xFF, 0x00, 0x88, 0x07, 0x81, 0x00, 0x00},
       kStatusFormulaStack},
      {"unknown operator", {0xFF, 0xFF, 0x42, 0x8B, 0x42, 0x8B, 0x06, 0x82, 0, 0},
       kStatusFormulaUnknownCode},
      {"unknown unary operator", {0xFF, 0xFF, 0x42, 0x8B, 0x08, 0x81, 0, 0},
       kStatusFormulaUnknownCode},
      {"unknown value kind", {0xFF, 0xFF, 0x09, 0x05, 0x04, 0x00, 1, 0, 0, 0, 0, 0},
       kStatusFormulaUnknownCode},
      {"unknown constant", {0xFF, 0xFF, 0x26, 0x8B, 0x00, 0x00}, kStatusFormulaHash},
      {"call without a list", {0xFF, 0xFF, 0x42, 0x8B, 0x04, 0x87, 0x00, 0x00},
       kStatusFormulaArgumentList},
  };
  for (const Case& c : cases) {
    messages_.shown.clear();
    EXPECT_EQ(RunBytes(c.bytes, sheet_.id()), c.status) << c.name;
    // Only the formula statuses have texts to show.
    const bool shown = c.status >= kFormulaMessageFirst && c.status <= kFormulaMessageLast;
    // A status outside the message range is returned silently; one inside it is shown exactly
    // once.
    EXPECT_EQ(messages_.shown.size(), shown ? 1u : 0u) << c.name;
  }
  // Printing words, empty long words and opcodes without meaning run as nothing.
  EXPECT_EQ(RunBytes({0xFF, 0xFF, 0x18, 0x83, 0x01, 0x84, 0x00, 0x15, 0x00, 0x00, 0x05, 0xFE,
                      0x1E, 0x8B, 0x00, 0x86, 0x00, 0x00},
                     sheet_.id()),
            kStatusOK);
  // The run got past the words without effect and still stored its value in row 1.
  EXPECT_EQ(sheet_.NumberAt(1, kC), 4);
}

TEST_F(FormulaInterpreterTest, NoWorkCopyIsOutOfMemoryAndStoresNothing) {
  FormulaCode code = Compile("1");
  ASSERT_NE(code, nullptr);
  // No sheet has the id 99, so the work copy cannot be made. That is reported as out of memory,
  // before anything is stored.
  EXPECT_EQ(RunFormulaCode(code, nullptr, nullptr, 99, kC, true), kStatusOutOfMemory);
  pwml_DisposeHandle(code);
  EXPECT_EQ(Column(kC), Col(kRows, "t:old"));
}

TEST_F(FormulaInterpreterTest, DestinationBeyondTheUsedSheet) {
  FormulaCode code = Compile("B*2");
  ASSERT_NE(code, nullptr);
  // Column 9 lies past the last used column, so storing there has to extend the sheet. Column C is
  // checked as well, to show that the result did not land there.
  EXPECT_EQ(RunFormulaCode(code, nullptr, nullptr, sheet_.id(), 9, true), kStatusOK);
  pwml_DisposeHandle(code);
  EXPECT_EQ(Column(9), (Col{"20", "40", "60", "-", "-", "-", "-"}));
  EXPECT_EQ(Column(kC), Col(kRows, "t:old"));
}

TEST_F(FormulaInterpreterTest, LongerDestinationIsClearedToItsEnd) {
  // The destination now reaches row 12 while B ends at row 3. Rows 4 to 12 must lose their old
  // text, or stale values would remain below the result. Column() reads only to row 7, so the rows
  // are checked directly.
  for (int32_t row = 8; row <= 12; ++row) sheet_.PutText(row, kC, u"old");
  EXPECT_EQ(RunForC("B"), kStatusOK);
  for (int32_t row = 4; row <= 12; ++row) EXPECT_FALSE(sheet_.cells.count({row, kC}) &&
                                                       (sheet_.cells.at({row, kC}).flags & kCellText))
      << row;
  EXPECT_EQ(sheet_.NumberAt(3, kC), 30);
}

// A long column goes through the range writer: every row is stored, and the destination's
// formats are kept row by row.
TEST_F(FormulaInterpreterTest, LongColumnKeepsEachDestinationFormat) {
  constexpr int32_t kLong = 600;
  for (int32_t row = 1; row <= kLong; ++row) {
    sheet_.PutNumber(row, kA, row);
    // Every seventh row is a date-time cell and its neighbours are texts of two lengths, so
    // formats change within the column and a writer that applied one format to a whole range would
    // fail.
    if (row % 7 == 0) {
      CellRecord dated;
      dated.SetNumber(0, 0x8100, true);
      dated.flags |= kCellDateTime;
      sheet_.cells[{row, kC}] = dated;
    } else {
      sheet_.PutText(row, kC, row % 2 ? u"odd" : u"an even longer text");
    }
  }
  EXPECT_EQ(RunForC("A*2"), kStatusOK);
  for (int32_t row = 1; row <= kLong; ++row) {
    // Asserted first because `at` throws on a missing key.
    ASSERT_TRUE(sheet_.cells.count({row, kC})) << row;
    const CellRecord& cell = sheet_.cells.at({row, kC});
    ASSERT_TRUE(cell.flags & kCellNumber) << row;
    EXPECT_EQ(cell.v.number.value, 2.0 * row) << row;
    // Row 14 must hold 28 with format 0x8100, and row 15 must hold 30 with format 0.
    EXPECT_EQ(cell.v.number.format, row % 7 == 0 ? 0x8100 : 0) << row;
    EXPECT_EQ((cell.flags & kCellDateTime) != 0, row % 7 == 0) << row;
  }
}

TEST_F(FormulaInterpreterTest, OtherSheetColumns) {
  pwfake::FakeSheet other(2);
  other.PutNumber(1, kA, 100);
  other.PutNumber(2, kA, 200);
  // The document keeps only a pointer to this local sheet, so it has to be removed again before
  // the test returns.
  document_.sheets.push_back(&other);
  Handle code = pwml_NewHandle(0);
  const uint8_t bytes[] = {0xFF, 0xFF, 0x03, 0x05, 0x06, 0x00, 0x02, 0x00, 0x01, 0, 0, 0,
                           0x02, 0x05, 0x04, 0x00, 0x01, 0, 0, 0, 0x02, 0x82,
                           0x00, 0x86, 0x00, 0x00};
  ASSERT_EQ(AppendFormulaBytes(code, bytes, int32_t(sizeof bytes)), kStatusOK);
  EXPECT_EQ(RunFormulaCode(code, nullptr, nullptr, sheet_.id(), kC, true), kStatusOK);
  // Adds column A of both sheets: 100 + 1 and 200 + 2. Row 5 has a number in one sheet only and
  // stays empty.
  EXPECT_EQ(Column(kC), (Col{"101", "202", "-", "-", "-", "-", "-"}));
  // A sheet that is gone: the column cannot be had.
  document_.sheets.pop_back();
  // The same code now fails, because the other sheet is looked up at run time and not bound into
  // the code.
  EXPECT_EQ(RunFormulaCode(code, nullptr, nullptr, sheet_.id(), kC, true), kStatusFormulaColumn);
  pwml_DisposeHandle(code);
}

PWStatus MinusLast(FormulaCall* call) {
  // The first argument is the last entry of the array.
  const FormulaStackEntry& first = call->arguments[call->count];
  const FormulaStackEntry& last = call->arguments[1];
  for (int32_t row = 1; row <= call->rowRange; ++row) {
    CellRecord a, b;
    GetCell(FormulaEntryTable(first), &a, row, uint16_t(first.column));
    GetCell(FormulaEntryTable(last), &b, row, uint16_t(last.column));
    // A skipped row is never set in the result, so it reads as empty, just as with the operators.
    if (!(a.flags & kCellNumber) || !(b.flags & kCellNumber)) continue;
    a.v.number.value -= b.v.number.value;
    // The result is a one-column table, written at column 0 and grown as rows arrive. Passing `a`
    // on carries over the rest of the first argument's cell, not just its value.
    if (PWStatus s = SetCellGrowing(call->result, &a, row, 0)) return s;
  }
  return kStatusOK;
}

TEST_F(FormulaInterpreterTest, FunctionCallsGoThroughTheFunctionTable) {
  // The function table outlives the fixture, so the previous entry is kept and put back below. The
  // checks in between use EXPECT and not ASSERT, so a failure cannot skip the restore.
  const FormulaFunctionProc previous = SetFormulaFunction(16, MinusLast);
  EXPECT_EQ(RunForC("Mod(B, A) + 1"), kStatusOK);
  EXPECT_EQ(Column(kC), (Col{"10", "19", "-", "-", "-", "-", "-"}));
  SetFormulaFunction(16, previous);
  // With the old entry back, the slot is empty again and the call has no function to reach.
  EXPECT_EQ(RunForC("Mod(B, A)"), kStatusFormulaUnknownCode);
}

// Runs the same definitions in both kinds. Kind 3 keeps one number per name: q = 2 * 1, from the
// first number of A, and r = 2 * 3 = 6. Kind 2 keeps whole tables: q in row 5 is 2 * 5 = 10, and r
// in row 2 is 2 * 2 * 3 = 12. Later definitions read the values stored by earlier ones, so their
// order matters.
TEST_F(FormulaInterpreterTest, DefinitionsInEvaluationMode) {
  for (int16_t kind : {int16_t(2), int16_t(3)}) {
    FillHandleControl list;
    NewFillHandle(&list, 92);
    FormulaCode code = Compile("p = 2; q = p*A; r = q*3", &list, kind);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(RunFormulaCode(code, nullptr, list.handle, sheet_.id(), -1, false), kStatusOK);
    // Points straight into the list's block, so it is fetched after the run and is good only until
    // the block moves.
    const auto* idents = reinterpret_cast<const FormulaIdent*>(*list.handle);
    if (kind == 3) {
      EXPECT_EQ(pwtest::Val(idents[0].flags), kFormulaIdentHasValue);
      EXPECT_EQ(pwtest::Val(idents[0].number), 2);
      EXPECT_EQ(pwtest::Val(idents[1].number), 2);  // the first number of a*A
      EXPECT_EQ(pwtest::Val(idents[2].number), 6);
    } else {
      ASSERT_EQ(idents[1].flags, kFormulaIdentHasValue | kFormulaIdentTableValue);
      Handle b = pwbytes::FromSlot<char*>(idents[1].valueHandle);
      CellRecord cell;
      GetCell(b, &cell, 5, 0);
      EXPECT_EQ(cell.v.number.value, 10);
      Handle c = pwbytes::FromSlot<char*>(idents[2].valueHandle);
      GetCell(c, &cell, 2, 0);
      EXPECT_EQ(cell.v.number.value, 12);
    }
    // Running again replaces the values the definitions hold.
    EXPECT_EQ(RunFormulaCode(code, nullptr, list.handle, sheet_.id(), -1, false), kStatusOK);
    for (int32_t i = 0; i < 3; ++i) {
      // Read anew each time: the run and each disposal may move the list.
      idents = reinterpret_cast<const FormulaIdent*>(*list.handle);
      Handle h = pwbytes::FromSlot<char*>(idents[i].valueHandle);
      // The test disposes of the value handles itself before the list goes. A name may hold no
      // table, so null is skipped.
      if (h) pwml_DisposeHandle(h);
    }
    EXPECT_EQ(Column(kC), Col(kRows, "t:old"));  // evaluation mode writes no sheet
    pwml_DisposeHandle(code);
    DisposeFillHandle(&list);
  }
}

TEST_F(FormulaInterpreterTest, DefinitionStoredFromItsOwnTable) {
  FillHandleControl list;
  NewFillHandle(&list, 92);
  FormulaCode first = Compile("p = A", &list, 2);
  ASSERT_NE(first, nullptr);
  // Gives p a table of A's values for the second run to read.
  EXPECT_EQ(RunFormulaCode(first, nullptr, list.handle, sheet_.id(), -1, false), kStatusOK);
  // p = p: the table read is the one the store replaces.
  const uint8_t bytes[] = {0xFF, 0xFF, 0x00, 0x8C, 0x00, 0x8F, 0x00, 0x00};
  Handle code = pwml_NewHandle(int32_t(sizeof bytes));
  std::memcpy(*code, bytes, sizeof bytes);
  EXPECT_EQ(RunFormulaCode(code, nullptr, list.handle, sheet_.id(), -1, false), kStatusOK);
  const auto* p = reinterpret_cast<const FormulaIdent*>(*list.handle);
  Handle table = pwbytes::FromSlot<char*>(p->valueHandle);
  // If the store released the old table before its cells had been taken over, p would be left with
  // a dead or damaged table. The structure is checked before a cell is read, and row 5 must still
  // be 5.
  ASSERT_EQ(CheckCellTable(table), kStatusOK);
  CellRecord cell;
  GetCell(table, &cell, 5, 0);
  EXPECT_EQ(cell.v.number.value, 5);
  pwml_DisposeHandle(table);
  pwml_DisposeHandle(first);
  pwml_DisposeHandle(code);
  DisposeFillHandle(&list);
}

TEST_F(FormulaInterpreterTest, NameWithoutValueEndsTheRunAtOnce) {
  FillHandleControl list;
  NewFillHandle(&list, 92);
  // Compiled but not run: the name enters the list, yet holds no value.
  FormulaCode definitions = Compile("a = 1", &list, 2);
  FormulaCode code = Compile("a+1", &list);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(pwtest::Disassemble(code), "H R0 D24 N1 B2 S E");
  EXPECT_EQ(RunFormulaCode(code, nullptr, list.handle, sheet_.id(), kC, true),
            kStatusFormulaNoValue);
  // Unlike a bad index, a missing value is reported by status alone, and the destination keeps its
  // old texts.
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(Column(kC), Col(kRows, "t:old"));
  pwml_DisposeHandle(code);
  pwml_DisposeHandle(definitions);
  DisposeFillHandle(&list);
}

// In evaluation mode a yielded value comes back as a new table, which the caller must dispose of.
// A column arrives in column 0 with its rows kept in place, and a single value arrives in row 1.
TEST_F(FormulaInterpreterTest, YieldHandsTheValueToTheCaller) {
  const std::vector<uint8_t> column = {0xFF, 0xFF, 0x02, 0x05, 0x04, 0x00, 0x01, 0, 0, 0,
                                       0x00, 0x92, 0x00, 0x00};
  Handle result = nullptr;
  EXPECT_EQ(RunBytes(column, sheet_.id(), &result, false), kStatusOK);
  ASSERT_NE(result, nullptr);
  int32_t lastRow, lastColumn;
  GetCellTableSize(result, &lastRow, &lastColumn);
  // The table ends at A's last filled row, not at the sheet's last row, which is 7.
  EXPECT_EQ(lastRow, 5);
  EXPECT_EQ(lastColumn, 0);
  CellRecord cell;
  GetCell(result, &cell, 0, 0);
  EXPECT_EQ(cell.flags, 0);  // the label is not part of the value
  GetCell(result, &cell, 5, 0);
  EXPECT_EQ(cell.v.number.value, 5);
  GetCell(result, &cell, 3, 0);
  EXPECT_TRUE(cell.flags & kCellText);
  pwml_DisposeHandle(result);

  const std::vector<uint8_t> scalar = {0xFF, 0xFF, 0x42, 0x8B, 0x00, 0x92, 0x00, 0x00};
  // Reset after the disposal, so that a non-null handle proves this run delivered one.
  result = nullptr;
  EXPECT_EQ(RunBytes(scalar, sheet_.id(), &result, false), kStatusOK);
  ASSERT_NE(result, nullptr);
  GetCell(result, &cell, 1, 0);
  EXPECT_DOUBLE_EQ(cell.v.number.value, 3.141592653589793);
  pwml_DisposeHandle(result);

  // A yield with nowhere to put the value is an error, not a silent loss.
  EXPECT_EQ(RunBytes(scalar, sheet_.id(), nullptr, false), kStatusFormulaNoResultPlace);
}

}  // namespace
