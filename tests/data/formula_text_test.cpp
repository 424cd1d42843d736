#include "data/formula_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "tests/data/formula_text_fixture.h"
#include "tests/fakes/model/fake_data_bridge.h"
#include "tests/fakes/model/fake_sheet_list.h"

namespace {

class FormulaTextTest : public pwtest::FormulaTextFixture {
 protected:
  // Code of the given words followed by the compiler's end word.
  static Handle Words(std::initializer_list<std::vector<uint8_t>> words, bool end = true) {
    std::vector<uint8_t> bytes;
    for (const auto& w : words) bytes.insert(bytes.end(), w.begin(), w.end());
    if (end) bytes.insert(bytes.end(), {0, 0});
    Handle h = pwml_NewHandle(int32_t(bytes.size()));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    return h;
  }
  static std::vector<uint8_t> ColumnWord(int32_t column) {
    std::vector<uint8_t> w(8);
    FormulaValue v;
    v.kind = kFormulaValueColumn;
    v.column = column;
    PutFormulaValue(w.data(), v);
    return w;
  }
  std::string PrintWords(std::initializer_list<std::vector<uint8_t>> words, bool end = true) {
    Handle h = Words(words, end);
    const std::string out = Print(h);
    pwml_DisposeHandle(h);
    return out;
  }
  std::string RoundTrip(const std::string& text) {
    FormulaCode code = Compile(text);
    if (!code) return "<not compiled>";
    const std::string out = Print(code);
    pwml_DisposeHandle(code);
    return out;
  }
};

TEST_F(FormulaTextTest, ColumnsPrintAsTheLettersTheCompilerReads) {
  const struct {
    int32_t column;
    const char* text;
  } cases[] = {{0, "Label"}, {1, "A"},     {25, "Y"},     {26, "Z"},     {27, "AA"},
               {28, "AB"},   {52, "AZ"},   {53, "BA"},    {702, "ZZ"},   {703, "AAA"},
               {18278, "ZZZ"}, {18279, "AAAA"}, {32767, "AVLG"}};
  for (const auto& c : cases) {
    EXPECT_EQ(PrintWords({ColumnWord(c.column)}), c.text) << c.column;
    if (c.column > 0) {
      EXPECT_EQ(ColumnLettersToNumber(c.text, int32_t(std::strlen(c.text))), c.column);
    }
  }
  EXPECT_TRUE(reported().empty());
}

TEST_F(FormulaTextTest, CompiledTextPrintsAsTyped) {
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"A+B", "A+B"},
      {"a  *  (b - 2.5)", "A  *  (B - 2.5)"},
      {"Avg(A,B,C)", "Avg(A,B,C)"},
      {"-x^2%", "-X^2%"},
      {"a[1] <= 3 & !b", "A[1] <= 3 & !B"},
      {"sin(A*#PI/180)", "sin(A*#PI/180)"},
      {"Fill(0,1,10,#Day)", "Fill(0,1,10,#Day)"},
      {"myfun(A)", "myfun(A)"},
      {"Label+1", "Label+1"},
      {"A != 0 | B >= 2", "A != 0 | B >= 2"},
      {"A==B", "A==B"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundTrip(c.text), c.printed) << c.text;
  EXPECT_TRUE(reported().empty());
}

TEST_F(FormulaTextTest, SheetReferencesDatesAndParameters) {
  pwfake::FakeSheet own(1), other(7);
  other.name = u"\u6E2C\u5B9A 2";  // 測定 2
  pwfake::FakeDocument document({&own, &other});
  pwfake::FakeSheetList list({{&own, u"Data 1"}, {&other, u"\u6E2C\u5B9A 2"}});
  FormulaCode code = Compile("Page \"\x91\xaa\x92\xe8 2\":C*2");
  ASSERT_NE(code, nullptr);
  // The blank typed after the keyword is kept before the reference, which writes its own.
  EXPECT_EQ(Print(code), " Page \"\x91\xaa\x92\xe8 2\":C*2");  // the name in code page 932
  pwml_DisposeHandle(code);

  // A date constant between the date quotes: the apostrophe, since the list separator is not one.
  code = Compile("A+@'2024/01/31'");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(Print(code), "A+@'2024/01/31'");
  FormulaCode again = Compile(Print(code));
  EXPECT_EQ(pwtest::Disassemble(again), pwtest::Disassemble(code));
  pwml_DisposeHandle(again);
  pwml_DisposeHandle(code);

  // Names of a definition list; a parameter with a number prints by value when asked.
  FillHandleControl defs;
  NewFillHandle(&defs, 92);
  Handle text = pwtest::TextHandle("a = 1.5; b = a*x");
  code = CompileFormula(text, &defs, 3);
  pwml_DisposeHandle(text);
  ASSERT_NE(code, nullptr);
  FormulaIdentAt(&defs, 0)->flags = kFormulaIdentHasValue;
  FormulaIdentAt(&defs, 0)->number = 2.25;
  // Statement ends print ";" where the separator was typed; the blank before it stays.
  EXPECT_EQ(Print(code, defs.handle), "a = 1.5 ;b = a*X;");
  EXPECT_EQ(Print(code, defs.handle, true, 0x0502), "2.25 = 1.5 ;b = 2.25*X;");
  FormulaIdentAt(&defs, 0)->flags = kFormulaIdentHasValue | kFormulaIdentTableValue;
  EXPECT_EQ(Print(code, defs.handle, true, 0x0502), "a = 1.5 ;b = a*X;");  // a table: its name
  FormulaIdentAt(&defs, 0)->flags = kFormulaIdentHasValue;
  FormulaIdentAt(&defs, 0)->kind = 2;
  EXPECT_EQ(Print(code, defs.handle, true, 0x0502), "a = 1.5 ;b = a*X;");  // not a parameter
  pwml_DisposeHandle(code);
  DisposeFillHandle(&defs);
  EXPECT_TRUE(reported().empty());
}

TEST_F(FormulaTextTest, EndsAndErrors) {
  EXPECT_EQ(PrintWords({}), "");  // the end word alone: an empty text
  EXPECT_TRUE(reported().empty());
  EXPECT_EQ(PrintWords({{0x00, 0x80}}, false), "");  // the short end word of tree code
  EXPECT_EQ(PrintWords({{0xFF, 0xFF}, ColumnWord(2)}, false), "<null>");
  ASSERT_EQ(reported().size(), 1u);
  EXPECT_EQ(reported()[0], (std::pair<int16_t, int32_t>{16, 2850}));
  std::vector<uint8_t> reference9 = ColumnWord(2);
  reference9[0] = 9;
  EXPECT_EQ(PrintWords({reference9}), "<null>");
  EXPECT_EQ(reported().back(), (std::pair<int16_t, int32_t>{16, 2898}));
  EXPECT_EQ(PrintWords({ColumnWord(2)}, false), "<null>");  // cut short
  EXPECT_EQ(reported().back().second, 2850);
  EXPECT_EQ(Print(nullptr), "<null>");
}

TEST_F(FormulaTextTest, TheCursorRecordTakesTheTextLengthAtItsWord) {
  FormulaCode code = Compile("AB + C");  // H C28 W1 D24 W1 C3 S E
  ASSERT_NE(code, nullptr);
  FormulaTextCursor& cursor = GlobalFormulaTextCursor();
  cursor = FormulaTextCursor{};
  cursor.key = 5;
  cursor.formatOptions = 1;
  cursor.token = 2 + 8 + 2;  // the display word of "+"
  cursor.pending = true;
  Handle text = FormulaTokensToText(code, nullptr, false, 0, 1, 4);  // another list
  pwml_DisposeHandle(text);
  EXPECT_TRUE(cursor.pending);
  text = FormulaTokensToText(code, nullptr, false, 0, 1, 5);
  pwml_DisposeHandle(text);
  EXPECT_FALSE(cursor.pending);
  EXPECT_EQ(cursor.position, 3);  // "AB "
  pwml_DisposeHandle(code);
}

}  // namespace
