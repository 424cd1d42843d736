/*
 * Runs the number scanner over short texts and compares the kinds and texts of the tokens it
 * gives. The scanner works on shared state: a caller fills in the token block with the source text
 * and a raw token list, calls StartScan with options, and then reads CurrentToken and moves on
 * with NextToken until a kind at or below kTokenEnd. The fixture's Scan does this for most tests
 * and leaves the scanner standing at the end, so a test can go back with SetScanPosition. The text
 * and the list must stay alive for as long as the scanner is used. Each fixture test starts and
 * disposes of the scanner itself.
 */
#include "text/formats/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/intl_fixture.h"

namespace {

// A token with its own copy of the text, which can be compared with others and kept after the
// scanner has moved on.
struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok& o) const { return kind == o.kind && text == o.text; }
};
// Lets the test output show the kind and text of tokens that differ.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{" << t.kind << ",\"" << t.text << "\"}";
}

class ScannerTest : public ::testing::Test {
 protected:
  // ASSERT rather than EXPECT, because a test body must not run on a scanner that did not start.
  void SetUp() override { ASSERT_EQ(InitNumberScanner(), 0); }
  void TearDown() override { DisposeNumberScanner(); }

  // Scans text (kept in buffer_) and collects the tokens up to the end.
  std::vector<Tok> Scan(const std::string& text, uint16_t options, PWStatus* status = nullptr,
                        int capacity = 100) {
    // Text and list are members because the token block keeps bare pointers to them, and tests go
    // on stepping through the tokens after Scan has returned. The scanner may also write into the
    // text, which a test can then see here.
    buffer_ = text;
    list_.assign(size_t(capacity), RawToken{});
    ScanTokenBlock& b = ScannerTokenBlock();
    b.source = buffer_.data();
    b.sourceLength = int32_t(buffer_.size());
    b.tokenList = list_.data();
    b.tokenCapacity = capacity;
    const PWStatus s = StartScan(options);
    // Tokens are read even after a failed start, since those before the fault are still there.
    if (status) *status = s;
    std::vector<Tok> out;
    // The limit ends the loop if the scanner should never reach the end.
    for (int guard = 0; guard < 1000; ++guard) {
      const ScanToken& t = CurrentToken();
      // Errors arrive as negative kinds, so this stops on them as well as on the end. Kind 0 is an
      // ordinary result for text that is not recognised and is collected.
      if (t.kind <= kTokenEnd) break;
      out.push_back({t.kind, std::string(t.text, size_t(t.length))});
      NextToken();
    }
    return out;
  }

  // Holds the international records the scanner reads its separators from; a test can change them
  // before starting the scanner again.
  pwtest::IntlRecords intl_;
  std::string buffer_;
  std::vector<RawToken> list_;
};

// Kind 5 is a whole number, 12 one with a decimal point and 200 one with an exponent. An E counts
// as an exponent only if a digit or a sign follows, so "2Ex" is 2 and a word. Once the sign is
// there a digit must come, and "1E+x" is a single token of kind 0.
TEST_F(ScannerTest, Numbers) {
  struct Case {
    const char* text;
    std::vector<Tok> tokens;
  } cases[] = {
      {"12.5E-3", {{200, "12.5E-3"}}},
      {"12.5", {{12, "12.5"}}},
      {".5", {{12, ".5"}}},
      {"1E5", {{200, "1E5"}}},
      {"1e-5", {{200, "1e-5"}}},
      {"1E+x", {{0, "1E+x"}}},
      {"42", {{5, "42"}}},
      {"2Ex", {{5, "2"}, {4, "Ex"}}},
      {".x", {{46, "."}, {4, "x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text, 0), c.tokens) << c.text;
}

TEST_F(ScannerTest, OperatorsAndPunctuation) {
  EXPECT_EQ(Scan("a<=b", 0), (std::vector<Tok>{{4, "a"}, {34, "<="}, {4, "b"}}));
  EXPECT_EQ(Scan("a!b", 0), (std::vector<Tok>{{4, "a"}, {43, "!"}, {4, "b"}}));
  // The blanks keep neighbouring signs from joining into a two-character operator, as ">" and "="
  // would. They are not returned themselves, because the option for that is not set.
  const std::string all = "()[]+-*/< > = >= == !=,.\"';%^_&@|:#$~";
  std::vector<int> kinds;
  for (const Tok& t : Scan(all, 0)) kinds.push_back(t.kind);
  EXPECT_EQ(kinds, (std::vector<int>{16, 17, 18, 19, 24, 25, 26, 29, 31, 32, 33, 36, 38, 42,
                                     45, 46, 51, 52, 53, 54, 55, 56, 57, 58, 59, 68, 69, 70, 0}));
}

TEST_F(ScannerTest, Literals) {
  PWStatus status = -1;
  EXPECT_EQ(Scan("'x'", kScanApostropheLiterals, &status),
            (std::vector<Tok>{{2, "'"}, {9, "x"}, {3, "'"}}));
  EXPECT_EQ(status, kStatusOK);
  // An empty literal still has its middle token, so a parser can count on three tokens for every
  // closed literal.
  EXPECT_EQ(Scan("''", kScanApostropheLiterals), (std::vector<Tok>{{2, "'"}, {9, ""}, {3, "'"}}));
  // Without the option the apostrophe is punctuation.
  EXPECT_EQ(Scan("'x'", 0), (std::vector<Tok>{{52, "'"}, {4, "x"}, {52, "'"}}));
  EXPECT_EQ(Scan("\"a b\"", kScanQuoteLiterals), (std::vector<Tok>{{2, "\""}, {9, "a b"}, {3, "\""}}));

  std::vector<Tok> open = Scan("ab 'cd", kScanApostropheLiterals, &status);
  EXPECT_EQ(status, kStatusScanUnterminatedLiteral);
  // The start reports the fault, but the tokens before the open literal can still be read.
  EXPECT_EQ(open.front(), (Tok{4, "ab"}));
  Scan("ab 'cd", kScanApostropheLiterals | kScanLiteralMayEnd, &status);
  EXPECT_EQ(status, kStatusOK);
}

TEST_F(ScannerTest, LiteralKeepsDoubleByteCharacters) {
  // 0x81 0x27 is one double-byte character whose trail byte is an apostrophe.
  const std::string text = std::string("'") + "\x81\x27" + "'";
  // The scanner has to step over both bytes at once; taken byte by byte, the literal would end at
  // 0x27 in the middle of the character.
  EXPECT_EQ(Scan(text, kScanApostropheLiterals),
            (std::vector<Tok>{{2, "'"}, {9, "\x81\x27"}, {3, "'"}}));
  const std::string word = "\x93\xfa\x95\x74x";  // 日付x
  EXPECT_EQ(Scan(word, 0), (std::vector<Tok>{{4, word}}));
}

// A name followed by a parenthesis gets kind 202 instead of 4, even with a blank between them,
// unless kScanBlankEndsIdentifier is set. Under kScanIdentifiers an underscore, digits and one
// closing apostrophe belong to the name, so "x_1'b" is two names.
TEST_F(ScannerTest, Identifiers) {
  EXPECT_EQ(Scan("Avg(", kScanIdentifiers), (std::vector<Tok>{{202, "Avg"}, {16, "("}}));
  EXPECT_EQ(Scan("Avg (", kScanIdentifiers), (std::vector<Tok>{{202, "Avg"}, {16, "("}}));
  EXPECT_EQ(Scan("Avg (", kScanIdentifiers | kScanBlankEndsIdentifier | kScanReturnBlanks),
            (std::vector<Tok>{{4, "Avg"}, {1, " "}, {16, "("}}));
  EXPECT_EQ(Scan("x_1'b+2", kScanIdentifiers), (std::vector<Tok>{{4, "x_1'"}, {4, "b"}, {24, "+"}, {5, "2"}}));
  EXPECT_EQ(Scan("x_1", 0), (std::vector<Tok>{{4, "x"}, {56, "_"}, {5, "1"}}));
}

TEST_F(ScannerTest, BlanksTabsAndOtherOptions) {
  EXPECT_EQ(Scan("a b", 0), (std::vector<Tok>{{4, "a"}, {4, "b"}}));
  EXPECT_EQ(Scan("a b", kScanReturnBlanks), (std::vector<Tok>{{4, "a"}, {1, " "}, {4, "b"}}));
  std::vector<Tok> tabs = Scan("a\t\t\tb", kScanTabsAsTokens);
  ASSERT_EQ(tabs.size(), 5u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(tabs[size_t(i)].kind, 206);
  Scan("a\tb", kScanTabsToBlanks | kScanReturnBlanks);
  // The tab is replaced in the source itself, so a caller using this option must pass text that
  // may be changed.
  EXPECT_EQ(buffer_, "a b");
  // A hash sign takes the name after it into one token of kind 203; with no name behind it, it
  // stays punctuation.
  EXPECT_EQ(Scan("#Sec+#", kScanHashNames), (std::vector<Tok>{{203, "#Sec"}, {24, "+"}, {69, "#"}}));
  EXPECT_EQ(Scan("#Sec", 0), (std::vector<Tok>{{69, "#"}, {4, "Sec"}}));
  EXPECT_EQ(Scan("a~b", kScanSkipUnknown), (std::vector<Tok>{{4, "a"}, {4, "b"}}));
  EXPECT_EQ(Scan("\xa3", 0), (std::vector<Tok>{{209, "\xa3"}}));
}

TEST_F(ScannerTest, ListCapacityAndContinuedScanning) {
  // Without continued scanning only as many tokens as the list holds are seen.
  EXPECT_EQ(Scan("a+b+c+d", 0, nullptr, 3).size(), 3u);
  std::vector<Tok> all = Scan("a+b+c+d", kScanContinued, nullptr, 3);
  // All seven tokens come through a list of three, because the list is filled again as the parser
  // moves on.
  EXPECT_EQ(all.size(), 7u);
  EXPECT_EQ(all.back(), (Tok{4, "d"}));
  // A number that straddles two parts is still one token when the list refills in between.
  std::vector<Tok> numbers = Scan("1 2 3.5", kScanContinued | kScanReturnBlanks, nullptr, 4);
  EXPECT_EQ(numbers.back(), (Tok{12, "3.5"}));
  // Going back is refused, since the list then holds only part of the tokens.
  EXPECT_EQ(SetScanPosition(0), kStatusScanRepositionContinued);
  // An unterminated literal under continued scanning: the tokens before it come first, then
  // the error reaches the parser as a negative kind.
  PWStatus status = -1;
  std::vector<Tok> open = Scan("ab 'cd", kScanContinued | kScanApostropheLiterals, &status);
  // The start succeeds here, unlike without continued scanning, so the caller must also look at
  // the kind of the last token to notice the fault.
  EXPECT_EQ(status, kStatusOK);
  EXPECT_EQ(open, (std::vector<Tok>{{4, "ab"}}));
  EXPECT_EQ(CurrentToken().kind, -kStatusScanUnterminatedLiteral);
}

TEST_F(ScannerTest, ScanPositionAndSkipping) {
  Scan("a b c", kScanReturnBlanks);
  // A position before the first token counts as the start. The position only takes effect with the
  // next NextToken, which then gives the first token.
  ASSERT_EQ(SetScanPosition(-5), kStatusOK);
  EXPECT_EQ(NextToken(), kTokenAlpha);
  EXPECT_EQ(NextToken(), kTokenWhite);
  char text[256] = "";
  EXPECT_TRUE(SkipTokens(kTokenWhite, text));
  EXPECT_STREQ(text, " ");
  // The scanner already stands on "b", so there is nothing to skip: the result is false and the
  // token stays current. A null text is allowed when the skipped text is not wanted.
  EXPECT_FALSE(SkipTokens(kTokenWhite, nullptr));
  EXPECT_EQ(CurrentToken().kind, kTokenAlpha);
  ASSERT_EQ(SetScanPosition(0), kStatusOK);
  NextToken();
  text[0] = 0;
  EXPECT_TRUE(SkipToToken(kTokenWhite, text));
  EXPECT_STREQ(text, "a");
  EXPECT_FALSE(SkipToToken(kTokenPlus, nullptr));
  // A position past the last token is accepted and leads straight to the end.
  ASSERT_EQ(SetScanPosition(99), kStatusOK);
  EXPECT_EQ(NextToken(), kTokenEnd);
}

TEST_F(ScannerTest, TokenText) {
  std::string long300(300, 'x');
  ScanToken big{kTokenAlpha, long300.data(), 300, 0};
  char text[256];
  GetTokenText(text, big);
  // 300 characters do not fit into 256 bytes, and the result is empty text, not the first part of
  // the token.
  EXPECT_STREQ(text, "");
  std::string five = "abcdefgh";
  ScanToken t{kTokenAlpha, five.data(), 8, 0};
  char into[256];
  std::memset(into, 'y', 250);
  into[250] = 0;
  // Appending does cut: 250 characters are there, 255 is the most that fits with the closing zero,
  // so 5 of the 8 are added. True means that something was lost.
  EXPECT_TRUE(AppendTokenText(into, t));
  EXPECT_EQ(std::strlen(into), 255u);
  EXPECT_EQ(std::string(into + 250), "abcde");
  char shortText[256] = "ab";
  EXPECT_FALSE(AppendTokenText(shortText, t));
  EXPECT_STREQ(shortText, "ababcdefgh");
}

TEST_F(ScannerTest, StateSavedAroundNestedScan) {
  Scan("a+b", 0);
  // Taken when the outer scan has reached its end. The inner scan then points the shared block at
  // its own text and list and leaves the outer ones untouched, which is why they can be used again
  // after the restore.
  const ScannerSnapshot outer = SaveScannerState();
  std::string inner = "1 2 3";
  RawToken innerList[8];
  ScanTokenBlock& b = ScannerTokenBlock();
  b.source = inner.data();
  b.sourceLength = int32_t(inner.size());
  b.tokenList = innerList;
  b.tokenCapacity = 8;
  ASSERT_EQ(StartScan(kScanReturnBlanks), kStatusOK);
  EXPECT_EQ(CurrentToken().kind, kTokenNumeric);
  RestoreScannerState(outer);
  EXPECT_EQ(CurrentToken().kind, kTokenEnd);
  ASSERT_EQ(SetScanPosition(1), kStatusOK);
  // Positions count from 0, so 1 is the plus sign in "a+b"; it can only come from the restored
  // outer list.
  EXPECT_EQ(NextToken(), kTokenPlus);
}

TEST_F(ScannerTest, CommaDecimalPoint) {
  DisposeNumberScanner();
  intl_.Record0()->decimalPt = ',';
  intl_.Record0()->thousSep = '.';
  // Started after the records are changed, so that the scanner begins with the new separators.
  ASSERT_EQ(InitNumberScanner(), 0);
  EXPECT_EQ(DecimalTokenKind(), kTokenComma);
  EXPECT_EQ(Scan("12,5", 0), (std::vector<Tok>{{12, "12,5"}}));
  EXPECT_EQ(Scan(",5", 0), (std::vector<Tok>{{12, ",5"}}));
  // The period is now the thousands separator, but it does not join the digits: it is punctuation
  // between two whole numbers.
  EXPECT_EQ(Scan("1.5", 0), (std::vector<Tok>{{5, "1"}, {46, "."}, {5, "5"}}));
}

TEST(ScannerStart, MissingTokenizerResourceIsAnError) {
  DisposeIntlStructures();
  // Only the third structure is missing. The lack of it shows up when a scan is started, as an
  // error from StartScan.
  SetupIntlStructures(IntlHandleAddress(kIntlNumberRecord), IntlHandleAddress(kIntlNamesRecord),
                      nullptr);
  std::string text = "a";
  RawToken list[4];
  ScanTokenBlock& b = ScannerTokenBlock();
  b.source = text.data();
  b.sourceLength = 1;
  b.tokenList = list;
  b.tokenCapacity = 4;
  EXPECT_EQ(StartScan(0), resCallsWithoutQTErr);
  DisposeIntlStructures();
  // This test does not use the fixture, so it has to undo the shared setup itself before other
  // tests run.
  pwresources::SetResourceHook(nullptr);
}

}  // namespace
