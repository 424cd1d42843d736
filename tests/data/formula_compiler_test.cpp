/*
 * Compiles formula texts and compares the resulting code, mostly through a disassembly that writes
 * each word as a short mark. The fixture prepares scanner and locale words, records the messages
 * shown, and in TearDown drops the keyword table as well. Besides the returned handle, the tests
 * read LastFormulaCompileOutcome, which describes the latest compilation only and so has to be
 * read before the next one. Definition lists are passed in by the caller and carry names from one
 * compilation to later ones.
 */
#include "data/formula_compiler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/data/formula_test_util.h"
#include "tests/fakes/core/fake_formula_messages.h"
#include "tests/fakes/model/fake_sheet_list.h"
#include "tests/support/intl_fixture.h"
#include "tests/support/packed.h"
#include "text/formats/display_formats.h"
#include "core/intl_data_mgr.h"
#include "data/entry_text.h"
#include "platform/resources/resources.h"

namespace {

class FormulaCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    SetUpEntryLocaleWords();
    SetUpDateWords();
  }
  void TearDown() override {
    DisposeFormulaKeywordTable();
    DisposeNumberScanner();
    DisposeIntlDataMgr();
  }

  // The code as text; "<null>" when nothing was compiled.
  std::string Compile(const std::string& text, FillHandleControl* definitions = nullptr,
                      int16_t mode = kFormulaExpressionMode) {
    // The compiler leaves the text handle to its caller, and a code handle it returns also belongs
    // to the caller, so both are disposed of here.
    Handle h = pwtest::TextHandle(text);
    FormulaCode code = CompileFormula(h, definitions, mode);
    const std::string out = pwtest::Disassemble(code);
    if (code) pwml_DisposeHandle(code);
    pwml_DisposeHandle(h);
    return out;
  }

  pwtest::IntlRecords intl_;
  pwfake::FormulaMessages messages_;
};

// A fresh definition list, disposed of with the fixture.
struct Definitions {
  // 92 is the size of one definition record; FormulaIdentAt can find the records only if the list
  // is created with that element size.
  Definitions() { NewFillHandle(&list, 92); }
  ~Definitions() { DisposeFillHandle(&list); }
  FillHandleControl list;
};

TEST_F(FormulaCompilerTest, NothingToCompileGivesNullWithoutMessage) {
  for (const char* text : {"", "   ", "\t\r \t", " \r\r  "}) {
    EXPECT_EQ(Compile(text), "<null>") << '"' << text << '"';
    // A null result alone is not a failure: blank text also gives null, and only the error field
    // tells the two apart.
    EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusOK);
  }
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(FormulaCompilerTest, NumberAndColumnBytes) {
  Handle text = pwtest::TextHandle("2");
  FormulaCode code = CompileFormula(text, nullptr, kFormulaExpressionMode);
  ASSERT_NE(code, nullptr);
  const uint8_t expected[] = {0xFF, 0xFF, 0x01, 0x05, 0x0A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x40,
                              0, 0, 0x00, 0x86, 0x00, 0x00};
  ASSERT_EQ(pwml_GetHandleSize(code), int32_t(sizeof expected));
  EXPECT_EQ(std::memcmp(*code, expected, sizeof expected), 0);
  pwml_DisposeHandle(code);
  pwml_DisposeHandle(text);

  text = pwtest::TextHandle("a");
  code = CompileFormula(text, nullptr, kFormulaExpressionMode);
  ASSERT_NE(code, nullptr);
  const uint8_t column[] = {0x02, 0x05, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00};
  // The comparison starts after the two header bytes.
  EXPECT_EQ(std::memcmp(*code + 2, column, sizeof column), 0);
  pwml_DisposeHandle(code);
  pwml_DisposeHandle(text);
}

// Operands and operators stand in evaluation order, while the D and W marks keep the source for
// display: D24 is the plus sign, W1 a single blank. N is a number, C a column (0 for Label), B a
// binary and U a unary operator. "1+2*3" ends in B4 B2, so the product is taken first. In "-2^2"
// U7 follows B9, giving -(2^2), and "2^3^2" groups to the right. F4@2 calls function 4, whose name
// word lies at byte 2; in "1+Avg (A)" it lies at 2 + 14 + 2 = 18.
TEST_F(FormulaCompilerTest, ExpressionCode) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"A+B", "H C1 D24 C2 B2 S E"},
      {"A + B", "H C1 W1 D24 W1 C2 B2 S E"},
      {"1      +2", "H N1 W5 D24 N2 B2 S E"},
      {"A +\t\tB", "H C1 W1 D24 D206 D206 C2 B2 S E"},
      {"1+2*3", "H N1 D24 N2 D26 N3 B4 B2 S E"},
      {"(1+2)*3", "H D16 N1 D24 N2 B2 D17 D26 N3 B4 S E"},
      {"8/4/2", "H N8 D29 N4 B5 D29 N2 B5 S E"},
      {"-2^2", "H D25 N2 D55 N2 B9 U7 S E"},
      {"2^-1", "H N2 D55 D25 N1 U7 B9 S E"},
      {"2^3^2", "H N2 D55 N3 D55 N2 B9 B9 S E"},
      {"--1", "H D25 D25 N1 U7 U7 S E"},
      {"!a==b", "H D43 C1 D38 C2 B16 U21 S E"},
      {"a&b|c", "H C1 D57 C2 B13 D59 C3 B14 S E"},
      {"a<b<c", "H C1 D31 C2 B19 D31 C3 B19 S E"},
      {"a<=b>=c!=d>e", "H C1 D34 C2 B17 D36 C3 B18 D42 C4 B15 D32 C5 B20 S E"},
      {"A%%", "H C1 D54 U11 D54 U11 S E"},
      {"A[3]", "H C1 D18 N3 D19 B10 S E"},
      {"A[B+1]^2", "H C1 D18 C2 D24 N1 B2 D19 B10 D55 N2 B9 S E"},
      {"1.5", "H N1.5 S E"},
      {"1.5E3", "H N1500 S E"},
      {"Label", "H C0 S E"},
      {"AVG", "H C1255 S E"},
      {"zz", "H C702 S E"},
      {"Col", "H f40 C2430 S E"},
      {"#Day", "H K30 S E"},
      {"#sec+#PI", "H K24 D24 K66 B2 S E"},
      {"@\"2024/1/5\"", "H T3787257600 S E"},
      {"Avg(A,B)", "H f4 D16 A C1 , C2 D17 n2 F4@2 S E"},
      {"1+Avg (A)", "H N1 D24 f4 D16 A C1 D17 n1 F4@18 B2 S E"},
      {"Sec(A)", "H f53 D16 A C1 D17 n1 F53@2 S E"},
      {"sec(A)", "H f53 D16 A C1 D17 n1 F53@2 S E"},
      {"Ln()", "H f10 D16 A D17 n0 F10@2 S E"},
      {"foo(A, 2)", "H ufoo D16 A C1 , W1 N2 D17 n2 F255@2 S E"},
      {"Page(1)", "H uPage D16 A N1 D17 n1 F255@2 S E"},
      {"Exp(Ln(A))", "H f12 D16 A f10 D16 A C1 D17 n1 F10@8 D17 n1 F12@2 S E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compile(c.text), c.code) << c.text;
    EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusOK) << c.text;
  }
  EXPECT_TRUE(messages_.shown.empty());
}

// Carriage return and line feed count as one blank each, and neighbouring blanks join into one
// run: "A \r\n  +B" has 1 + 2 + 2 = 5. A run is recorded with at most 5, so the six characters of
// three line breaks give W5 too. Tabs are not part of a run and get display words of their own.
TEST_F(FormulaCompilerTest, LineBreaksAreBlankRunsAfterWordsAsAfterNumbers) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"A\r\n+B", "H C1 W2 D24 C2 B2 S E"},
      {"2\r\n+B", "H N2 W2 D24 C2 B2 S E"},
      {"A\n+B", "H C1 W1 D24 C2 B2 S E"},
      {"A \r\n  +B", "H C1 W5 D24 C2 B2 S E"},
      {"A\r\n\r\n\r\n+B", "H C1 W5 D24 C2 B2 S E"},
      {"A+\r\nB\r\n", "H C1 D24 W2 C2 W2 B2 S E"},
      {"Avg\r\n(A)", "H f4 D16 A C1 D17 n1 F4@2 S E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compile(c.text), c.code) << c.text;
    EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusOK) << c.text;
  }
  EXPECT_TRUE(messages_.shown.empty());
}

// Positions count characters from 0 and point at the token that could not be used, or just past
// the text if something is missing: "1+" fails at 2. Inside an argument list a bad column is
// reported as an argument error, so "Avg(A,ZZZZZ)" differs from a bare "ZZZZ". A single equals
// sign is no operator in an expression.
TEST_F(FormulaCompilerTest, ErrorsAndPositions) {
  struct Case {
    std::string text;
    PWStatus error;
    int32_t position;
  } cases[] = {
      {"a[1][2]", kStatusFormulaExtraText, 4},
      {"A1", kStatusFormulaColumn, 0},
      {"1+AAAAA", kStatusFormulaColumn, 2},
      {"ZZZZ", kStatusFormulaColumn, 0},  // beyond what a value operand's column holds
      {"#TRUE", kStatusFormulaHash, 1},
      {"#A", kStatusFormulaHash, 1},
      {"(1+2", kStatusFormulaParenthesis, 4},
      {"A[1", kStatusFormulaSubscript, 3},
      {"1+", kStatusFormulaSyntax, 2},
      {"+", kStatusFormulaSyntax, 0},
      {"1 2", kStatusFormulaExtraText, 2},
      {"A=B", kStatusFormulaExtraText, 1},
      {"Avg(A,)", kStatusFormulaArgument, 6},
      {"Avg(A,ZZZZZ)", kStatusFormulaArgument, 6},
      {"Avg(A B)", kStatusFormulaArgument, 6},
      {"@5", kStatusFormulaDateQuote, 1},
      {"@\"abc\"", kStatusFormulaDateText, 2},
      {"Page 9:A", kStatusFormulaPage, 5},
      {"Page +", kStatusFormulaPage, 5},
  };
  for (const Case& c : cases) {
    // The list is emptied for each case so that the comparison below proves exactly one message
    // per failure.
    messages_.shown.clear();
    EXPECT_EQ(Compile(c.text), "<null>") << c.text;
    EXPECT_EQ(LastFormulaCompileOutcome().error, c.error) << c.text;
    EXPECT_EQ(LastFormulaCompileOutcome().errorPosition, c.position) << c.text;
    EXPECT_EQ(messages_.shown, std::vector<PWStatus>{c.error}) << c.text;
  }
}

TEST_F(FormulaCompilerTest, ArgumentCountsMustFitTheirOperand) {
  std::string args = "1";
  // Adds 254 further arguments to the first, 255 in all, the largest count that a one-byte operand
  // holds. One more is refused with the same status as a column that is too large.
  for (int i = 1; i < 255; ++i) args += ",1";
  const std::string code = Compile("Avg(" + args + ")");
  EXPECT_NE(code.find("n255 F4@2"), std::string::npos);
  EXPECT_EQ(Compile("Avg(" + args + ",1)"), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaColumn);
}

TEST_F(FormulaCompilerTest, OtherSheetColumns) {
  pwfake::FakeSheet s1(1), s2(2), s3(3), s10(10);
  // "Page 10" stands ahead of "Page 1", so a search that compared only the beginning of a name
  // would pick the wrong sheet. The two sheets named "Data" are there for the hidden flag: the
  // hidden one comes first, yet the reference must resolve to sheet 2.
  pwfake::FakeSheetList list({{&s10, u"Page 10"},
                              {&s1, u"Page 1"},
                              {&s3, u"Data", kSheetEntryHidden},
                              {&s2, u"Data"}});
  EXPECT_EQ(Compile("Page 1:B"), "H W1 P1:2 S E");
  EXPECT_EQ(Compile("Page 10:Label"), "H W1 P10:0 S E");
  EXPECT_EQ(Compile("Page \"Data\":c+1"), "H W1 P2:3 D24 N1 B2 S E");
  EXPECT_EQ(FindSheetByName(u"Page", 4), -1);  // a prefix of a name is not the name
  EXPECT_EQ(Compile("Page 1 B"), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaPage);
  EXPECT_EQ(Compile("Page 1:2"), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaPage);
  // The sheet is found here, so the failure is about the column, not the page.
  EXPECT_EQ(Compile("Page 1:ZZZZ"), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaColumn);
}

TEST_F(FormulaCompilerTest, PrefixOfASheetNameIsNotFound) {
  pwfake::FakeSheet s10(10);
  pwfake::FakeSheetList list({{&s10, u"Page 10"}});
  // Without a "Page 1" in the list the reference has to fail instead of settling for the sheet
  // whose name begins that way.
  EXPECT_EQ(Compile("Page 1:A"), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaPage);
}

TEST_F(FormulaCompilerTest, Definitions) {
  Definitions d;
  // G0@36 and G1@76 hold the byte offset of the ';' word that closes the definition. The first is
  // 2 for the header, 8 for G0, 14 for the number and 2 for each of the six other words before the
  // ';', which makes 36. R0 in the second definition reads the first one, so a name can be used as
  // soon as its own definition is complete.
  EXPECT_EQ(Compile("a = 1; b = a*2", &d.list, 3),
            "H G0@36 M0 W1 D33 W1 N1 Q0 W1 ; G1@76 M1 W1 D33 W1 R0 D26 N2 B4 Q1 ; E");
  ASSERT_EQ(FormulaIdentCount(&d.list), 2);
  EXPECT_EQ(pwml_GetHandleSize(d.list.handle), 2 * 92);  // trimmed
  const FormulaIdent* b = FormulaIdentAt(&d.list, 1);
  EXPECT_STREQ(b->name, "b");
  // The kind stored with a definition is the mode passed to the compiler, here 3.
  EXPECT_EQ(b->kind, 3);
  // Compiling only registers the name: no value flag is set and no value handle exists yet.
  EXPECT_EQ(pwtest::Val(b->flags), 0u);
  EXPECT_EQ(pwtest::Val(b->valueHandle), 0u);
  // Later formulas refer to the definitions by name, in any case.
  EXPECT_EQ(Compile("B+A+c", &d.list), "H R1 D24 R0 B2 D24 C3 B2 S E");
}

// Each text is compiled in a definition mode, where a name, an equals sign and a semicolon between
// definitions are required. Names differing only in case clash. The last case fails at its 21st
// argument: "a = Avg(" has 8 characters and 20 arguments with their commas take 40 more, hence
// position 48.
TEST_F(FormulaCompilerTest, DefinitionErrors) {
  struct Case {
    const char* text;
    PWStatus error;
    int32_t position;
  } cases[] = {
      {"a = 1; a = 2", kStatusFormulaNameDefined, 7},
      {"a = 1; A = 2", kStatusFormulaNameDefined, 7},
      {"1 = 2", kStatusFormulaNameExpected, 0},
      {"a 1", kStatusFormulaEqualExpected, 2},
      {"a = 1 2", kStatusFormulaSeparatorExpected, 6},
      {"a = (1", kStatusFormulaParenthesis, 6},
      {"a = Avg(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)", kStatusFormulaTooManyArguments,
       48},
  };
  for (const Case& c : cases) {
    // A fresh list for each case keeps a name left by one text from clashing with the same name in
    // the next.
    Definitions d;
    EXPECT_EQ(Compile(c.text, &d.list, 2), "<null>") << c.text;
    EXPECT_EQ(LastFormulaCompileOutcome().error, c.error) << c.text;
    EXPECT_EQ(LastFormulaCompileOutcome().errorPosition, c.position) << c.text;
  }
  Definitions d;
  // Twenty arguments still compile in a definition; the limit is lower than the 255 of a plain
  // expression.
  EXPECT_NE(Compile("a = Avg(1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1)", &d.list, 2), "<null>");
  Definitions e;
  // 64 characters are one too many, as the name field needs room for the closing null.
  EXPECT_EQ(Compile("a" + std::string(63, 'x') + " = 1", &e.list, 2), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaNameTooLong);

  // Without a list: status 1, and no message.
  messages_.shown.clear();
  EXPECT_EQ(Compile("a = 1", nullptr, 2), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaNoDefinitions);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(FormulaCompilerTest, DefinitionIndexesMustFitTheirOperand) {
  Definitions d;
  // Fills the indexes 0 to 255, the whole range of the one-byte operand that R and G words carry.
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(AddFormulaIdent(&d.list, ("v" + std::to_string(i)).c_str(), 2), i);
  // The name is looked up among the definitions before the letters are tried as a column; "v255"
  // would be no valid column.
  EXPECT_EQ(Compile("v255", &d.list), "H R255 S E");
  EXPECT_EQ(Compile("x = 1", &d.list, 2), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaColumn);
  // The list itself accepts more entries than the code can address, so the compiler has to check
  // the index. The test is for 256 or more because the refused x may or may not have kept its
  // entry.
  ASSERT_GE(AddFormulaIdent(&d.list, "w", 2), 256);
  EXPECT_EQ(Compile("w", &d.list), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaColumn);
}

TEST_F(FormulaCompilerTest, DefinitionNamesIgnoreCaseWidthAndKana) {
  Definitions d;
  ASSERT_EQ(AddFormulaIdent(&d.list, "ab", 2), 0);
  ASSERT_EQ(AddFormulaIdent(&d.list, "\x82\xA0", 2), 1);  // hiragana a
  EXPECT_EQ(FindFormulaIdent(&d.list, "AB"), 0);
  EXPECT_EQ(FindFormulaIdent(&d.list, "\x82\x60\x82\x82"), 0);  // full-width A, b
  EXPECT_EQ(FindFormulaIdent(&d.list, "\x83\x41"), 1);          // katakana a
  EXPECT_EQ(FindFormulaIdent(&d.list, "\xB1"), 1);              // half-width katakana a
  EXPECT_EQ(FindFormulaIdent(&d.list, "abc"), -1);
  EXPECT_EQ(FindFormulaIdent(nullptr, "ab"), -1);
  // A duplicate returns the negated status and a missing list -1, so callers can take any negative
  // result as a failure.
  EXPECT_EQ(AddFormulaIdent(&d.list, "AB", 2), -kStatusFormulaNameDefined);
  EXPECT_EQ(AddFormulaIdent(nullptr, "x", 2), -1);
}

// Letters are digits from 1 to 26 in base 26, in either case: AAA is 676 + 26 + 1 = 703. Four
// letters are the longest accepted, and empty text or any other character gives -1. The result may
// exceed what a formula word can store; the compiler checks that separately.
TEST_F(FormulaCompilerTest, ColumnLetters) {
  struct Case {
    const char* text;
    int32_t column;
  } cases[] = {{"A", 1},   {"z", 26},       {"AA", 27}, {"ZZ", 702}, {"AAA", 703},
               {"ZZZZ", 475254}, {"", -1}, {"ABCDE", -1}, {"A1", -1}, {"_", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ColumnLettersToNumber(c.text, int32_t(std::strlen(c.text))), c.column) << c.text;
}

TEST_F(FormulaCompilerTest, BlankThousandsSeparatorSeparatesArguments) {
  // No new setup follows, so the compiler has to look at the record while it compiles. With the
  // default separator the same text is an argument error.
  intl_.Record0()->thousSep = ' ';
  EXPECT_EQ(Compile("Avg(A B)"), "H f4 D16 A C1 , C2 D17 n2 F4@2 S E");
  intl_.Record0()->thousSep = ',';
}

TEST_F(FormulaCompilerTest, MissingKeywordTableIsReported) {
  // The table is dropped first so that the next compilation has to load it again and meets the
  // hook below.
  DisposeFormulaKeywordTable();
  pwresources::SetResourceHook([](const QString& type, int32_t id) -> std::optional<QByteArray> {
    if (type == QStringLiteral("KEYWORD_TABLE") && id == 538) return QByteArray("\x7f", 1);
    // The other resource is still served, so that the keyword table is the only thing to fail.
    if (type == QStringLiteral("MISC_RESOURCE") && id == 514) return pwtest::MiscResourceImage();
    return std::nullopt;
  });
  EXPECT_EQ(Compile("A+1"), "<null>");
  EXPECT_EQ(LastFormulaCompileOutcome().error, kStatusFormulaKeywords);
  EXPECT_EQ(messages_.shown, std::vector<PWStatus>{kStatusFormulaKeywords});
  // The hook is global and would otherwise reach into later tests.
  pwresources::SetResourceHook(nullptr);
}

TEST_F(FormulaCompilerTest, CompilingKeepsTheScannerOfAnOuterScan) {
  std::string outer = "x y";
  std::vector<RawToken> list(10);
  // The token block keeps pointers to the text and to this list, so both must outlive the outer
  // scan.
  ScanTokenBlock& b = ScannerTokenBlock();
  b.source = outer.data();
  b.sourceLength = int32_t(outer.size());
  b.tokenList = list.data();
  b.tokenCapacity = 10;
  ASSERT_EQ(StartScan(0), kStatusOK);
  EXPECT_EQ(Compile("A*2"), "H C1 D26 N2 B4 S E");
  // The compilation has run a scan of its own by now; the outer one must still stand on its first
  // token and be able to go on.
  EXPECT_EQ(std::string(CurrentToken().text, size_t(CurrentToken().length)), "x");
  NextToken();
  EXPECT_EQ(std::string(CurrentToken().text, size_t(CurrentToken().length)), "y");
}

}  // namespace
