/*
 * Checks how date and time formats compile to byte codes, how a typed time of day is parsed, and
 * how numbers are written as text. The fixture's international records have to exist before its
 * setup starts the scanner, loads the number parts and sets the day-part words. Entry tests hand
 * their text to the shared token block and start a scan, and the parser then works on that block.
 * Some tests alter the records or the words, which are built anew for the next one. The last test
 * does without the fixture because it needs the records to be absent.
 */
#include "text/formats/display_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/intl_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class DisplayFormatsTest : public ::testing::Test {
 protected:
  // intl_ is a member and so is constructed before this runs, which InitNumberParts relies on. The
  // four words are the currency sign, the morning and evening words and the suffix.
  void SetUp() override {
    ASSERT_EQ(InitNumberScanner(), 0);
    ASSERT_EQ(InitNumberParts(), kStatusOK);
    SetDateTimeWords(DateTimeWords{"$", "AM", "PM", "UHR"});
  }
  void TearDown() override {
    DisposeNumberScanner();
    SetDateTimeWords(DateTimeWords{});
  }

  // The length counts 4 bytes ahead of the codes, so length - 4 code bytes are returned. A refused
  // format also comes back with kStatusOK and shows in its kind alone.
  Bytes Compile(const char* format, uint8_t* kind, bool* twelve = nullptr) {
    DateTimeFormatCode code;
    EXPECT_EQ(CompileDateTimeFormat(format, &code), kStatusOK) << format;
    *kind = code.kind;
    if (twelve) *twelve = code.twelveHour != 0;
    return Bytes(code.code, code.code + (code.length - 4));
  }

  // Starts the entry scan over text (kept in entry_) as the data manager does.
  void StartEntryScan(const std::string& text) {
    // The text is kept in a member because the token block points into it after this method
    // returns, and the parser may cut it. The extra element is a closing zero, which sourceLength
    // leaves out.
    entry_ = text;
    entry_.resize(text.size() + 1);
    ScanTokenBlock& b = ScannerTokenBlock();
    b.source = entry_.data();
    b.sourceLength = int32_t(text.size());
    b.tokenList = list_;
    // Has to match the size of list_.
    b.tokenCapacity = 100;
    ASSERT_EQ(StartScan(0x209), kStatusOK);
  }

  pwtest::IntlRecords intl_;
  std::string entry_;
  RawToken list_[100];
};

TEST_F(DisplayFormatsTest, CompilesDateTimeFormats) {
  uint8_t kind = 9;
  bool twelve = false;
  // Keywords come out as 230 and a second byte, separators as one byte: dd is 230 8, the dash 25,
  // mm 230 3. The next format shows that mm gives the same pair after hours.
  EXPECT_EQ(Compile("dd-mm-yyyy", &kind), (Bytes{230, 8, 25, 230, 3, 25, 230, 13}));
  EXPECT_EQ(kind, kDateTimeFormatKeywords);
  EXPECT_EQ(Compile("hh:mm AMPM", &kind, &twelve), (Bytes{230, 16, 68, 230, 3, 1, 1, 230, 26}));
  EXPECT_EQ(kind, kDateTimeFormatKeywords);
  EXPECT_TRUE(twelve);
  // The same hours and minutes without AMPM must reset the twelve-hour mark, which the call before
  // had set.
  Compile("hh:mm", &kind, &twelve);
  EXPECT_FALSE(twelve);
  EXPECT_EQ(Compile("General", &kind), (Bytes{230, 1}));
  EXPECT_EQ(kind, kDateTimeFormatGeneral);
  EXPECT_EQ(Compile("'at' hh", &kind), (Bytes{2, 9, 'a', 't', 0, 3, 1, 1, 230, 16}));
  EXPECT_EQ(Compile("yyyy/mm/dd;ss.s,Sec", &kind),
            (Bytes{230, 13, 29, 230, 3, 29, 230, 8, 53, 230, 21, 46, 230, 20, 45, 230, 22}));
  DateTimeFormatCode blanks;
  ASSERT_EQ(CompileDateTimeFormat("  ", &blanks), kStatusOK);
  // Four bytes ahead of the codes plus two code bytes; a run of blanks is stored as 1 and its
  // count.
  EXPECT_EQ(blanks.length, 6);
  EXPECT_EQ(Compile("  ", &kind), (Bytes{1, 2}));
  EXPECT_EQ(kind, kDateTimeFormatNone);
}

TEST_F(DisplayFormatsTest, RejectsWhatIsNoDateTimeFormat) {
  const char* rejected[] = {"General dd", "dd General", "General General", "dd-mm-yy 1",
                            "qq", "#,##0", "hh+mm"};
  for (const char* format : rejected) {
    uint8_t kind = 9;
    Compile(format, &kind);
    EXPECT_EQ(kind, kDateTimeFormatNone) << format;
  }
  DateTimeFormatCode code;
  EXPECT_EQ(CompileDateTimeFormat(std::string(256, 'd').c_str(), &code), kStatusFormatTooLong);
  // A literal that would run past the last code byte.
  const std::string longLiteral = "dd '" + std::string(250, 'x') + "'";
  uint8_t kind = 9;
  // The format is 4 + 250 + 1 = 255 characters, just short enough to avoid the length error above,
  // so it is the code buffer that runs out. That gives no error status, just the kind for no
  // format.
  Compile(longLiteral.c_str(), &kind);
  EXPECT_EQ(kind, kDateTimeFormatNone);
}

TEST_F(DisplayFormatsTest, ParsesTimesOfDay) {
  // At twelve o'clock PM leaves the hour at 12 and AM makes it 0, while 9PM becomes 21. Time in
  // front of other text reports its length, 5 for "10:15 x", and leaves the entry whole. Time at
  // the end is cut off with the blank before it, and consumed is 0.
  struct Case {
    const char* entry;
    PWStatus status;
    int16_t hour, minute, second;
    int32_t consumed;
    const char* left;  // the entry after the parse
  } cases[] = {
      {"12:30 PM", kStatusOK, 12, 30, 0, 0, "12:30 PM"},
      {"12:30 AM", kStatusOK, 0, 30, 0, 0, "12:30 AM"},
      {"9 AM", kStatusOK, 9, 0, 0, 0, "9 AM"},
      {"9PM", kStatusOK, 21, 0, 0, 0, "9PM"},
      {"23:59:58", kStatusOK, 23, 59, 58, 0, "23:59:58"},
      {"7:05 uhr", kStatusOK, 7, 5, 0, 0, "7:05 uhr"},
      {"10:15 x", kStatusTimeWithOtherText, 10, 15, 0, 5, "10:15 x"},
      {"2024/01/05 12:30", kStatusTimeWithOtherText, 12, 30, 0, 0, "2024/01/05"},
  };
  for (const Case& c : cases) {
    StartEntryScan(c.entry);
    // The time fields and consumed start at -1, so a field the parser fails to fill is noticed.
    DateTimeRec rec{1, 2, 3, -1, -1, -1, 0};
    int32_t consumed = -1;
    EXPECT_EQ(ParseTimeOfDay(&rec, &consumed), c.status) << c.entry;
    EXPECT_EQ(rec.hour, c.hour) << c.entry;
    EXPECT_EQ(rec.minute, c.minute) << c.entry;
    EXPECT_EQ(rec.second, c.second) << c.entry;
    EXPECT_EQ(consumed, c.consumed) << c.entry;
    EXPECT_STREQ(entry_.c_str(), c.left);
  }
}

TEST_F(DisplayFormatsTest, EntriesWithoutATime) {
  // A bare number is no time, although "9 AM" is one: it takes a colon or a day-part word. Minutes
  // past 59 and a colon with nothing behind it fail too.
  const char* entries[] = {"13:70", "24", "12", "abc", "", "12:", "12.5:30", "1,2"};
  for (const char* entry : entries) {
    StartEntryScan(entry);
    DateTimeRec rec{1, 2, 3, 4, 5, 6, 0};
    int32_t consumed = -1;
    EXPECT_EQ(ParseTimeOfDay(&rec, &consumed), kStatusNoTime) << entry;
    // A failed parse must leave the caller's record alone, so the preset 4 and 5 are still there.
    EXPECT_EQ(rec.hour, 4) << entry;
    EXPECT_EQ(rec.minute, 5) << entry;
  }
}

// Words match in either case but must match as a whole: "Pm" is the evening word, while "A" is too
// short and "AMX" too long.
TEST_F(DisplayFormatsTest, ClassifiesDateTimeTokens) {
  struct Case {
    const char* text;
    int16_t kind;
    int16_t expected;
  } cases[] = {
      {",", kTokenComma, kDateTokenThousands},
      {":", kTokenColon, kDateTokenTimeSeparator},
      {";", kTokenSemicolon, kDateTokenListSeparator},
      {"$", kTokenDollar, kDateTokenCurrency},
      {"am", kTokenAlpha, kDateTokenMorning},
      {"Pm", kTokenAlpha, kDateTokenEvening},
      {"uhr", kTokenAlpha, kDateTokenSuffix},
      {"AMX", kTokenAlpha, kDateTokenNone},
      {"A", kTokenAlpha, kDateTokenNone},
      {"UHRUHR", kTokenAlpha, kDateTokenNone},
      {" ", kTokenWhite, kDateTokenNone},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    ScanToken t{c.kind, text.data(), int32_t(text.size()), 0};
    EXPECT_EQ(ClassifyDateTimeToken(t), c.expected) << c.text;
  }
  // With a blank as the thousands separator a blank run is one.
  intl_.Record0()->thousSep = ' ';
  std::string blanks = "   ";
  // The changed separator takes effect at once, with no new setup, and the run of three blanks
  // counts as a single token.
  EXPECT_EQ(ClassifyDateTimeToken(ScanToken{kTokenWhite, blanks.data(), 3, 0}),
            kDateTokenThousands);
  // The list separator comes after the thousands separator when both are ",".
  intl_.Record0()->thousSep = '.';
  // The same comma was a thousands separator in the table above; with "." in that role it falls
  // through to the list separator.
  std::string comma = ",";
  EXPECT_EQ(ClassifyDateTimeToken(ScanToken{kTokenComma, comma.data(), 1, 0}),
            kDateTokenListSeparator);
}

TEST_F(DisplayFormatsTest, JapaneseDayPartWords) {
  // 午前 and 午後 in the ANSI code page.
  SetDateTimeWords(DateTimeWords{"\\", "\x8c\xdf\x91\x4f", "\x8c\xdf\x8c\xe3", ""});
  StartEntryScan("\x8c\xdf\x8c\xe3 3:15");
  DateTimeRec rec{};
  int32_t consumed = 0;
  // The word leads, so the parse fails over it and finds the time after it.
  EXPECT_EQ(ParseTimeOfDay(&rec, &consumed), kStatusTimeWithOtherText);
  // The leading word doesn't shift the hour: it stays 3, where the trailing word below makes it
  // 15.
  EXPECT_EQ(rec.hour, 3);
  StartEntryScan("3:15 \x8c\xdf\x8c\xe3");
  EXPECT_EQ(ParseTimeOfDay(&rec, &consumed), kStatusOK);
  EXPECT_EQ(rec.hour, 15);
  EXPECT_EQ(rec.minute, 15);
}

TEST_F(DisplayFormatsTest, GeneralNumbers) {
  // Numbers keep 15 significant digits, so 123456789012345678 is rounded and filled up with zeros.
  // The fixed form goes up to 24 digits: 1e23 is written out and 1e24 turns scientific. Negative
  // zero loses its sign.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.05, "0.05"},
      {1234.5, "1234.5"},
      {1e25, "1E+25"},
      {1e23, "100000000000000000000000"},
      {1e24, "1E+24"},
      // The fixed form runs down to 7 leading zeros; the scientific form starts below that.
      {1.5e-7, "0.00000015"},
      {1.5e-8, "1.5E-8"},
      {-2, "-2"},
      {0, "0"},
      {-0.0, "0"},
      {123456789012345678.0, "123456789012346000"},
      {1.0 / 3, "0.333333333333333"},
      {-1.25e30, "-1.25E+30"},
  };
  for (const Case& c : cases) {
    char text[64];
    FormatGeneralNumber(text, c.value);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST_F(DisplayFormatsTest, GeneralNumbersUseTheNumberParts) {
  QByteArray misc = pwtest::MiscResourceImage();
  auto* parts = reinterpret_cast<uint8_t*>(misc.data()) + pwtest::kNumberPartsOffset;
  // Part n takes two bytes at 2 + 2 * (n - 1), so the decimal point, part 14, is at 2 * 13. A
  // single-byte character sits in the second byte; a double-byte one fills both.
  parts[2 + 2 * 13 + 1] = ',';  // decimal point
  parts[2 + 2 * 8] = 0x81;       // minus sign as a double-byte character
  parts[2 + 2 * 8 + 1] = 0x7C;
  parts[64 + 3] = 'x';           // plus exponent "x+"
  // The fixture's records go first so that the altered image replaces them. The number parts were
  // loaded from the old records and must be loaded again.
  DisposeIntlStructures();
  pwtest::IntlRecords local(misc);
  ASSERT_EQ(InitNumberParts(), kStatusOK);
  char text[64];
  FormatGeneralNumber(text, -1.5);
  // The literal is split because "1" is a hex digit and would otherwise be read as part of the
  // \x7c escape.
  EXPECT_STREQ(text, "\x81\x7c" "1,5");
  FormatGeneralNumber(text, 2e30);
  EXPECT_STREQ(text, "2x+30");
  GetNumberPart(text, 9);
  EXPECT_STREQ(text, "\x81\x7c");
}

TEST_F(DisplayFormatsTest, NumberPartsAndPrefixes) {
  char text[16];
  EXPECT_EQ(GetNumberPart(text, 9), kStatusOK);
  EXPECT_STREQ(text, "-");
  EXPECT_EQ(GetNumberPart(text, 14), kStatusOK);
  EXPECT_STREQ(text, ".");
  // Indexes run from 1 to 30. One outside them empties the text as well as reporting the error.
  EXPECT_EQ(GetNumberPart(text, 0), kStatusNumberPartIndex);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetNumberPart(text, 31), kStatusNumberPartIndex);
  GetExponentPrefix(text, 1);
  EXPECT_STREQ(text, "E+");
  GetExponentPrefix(text, -3);
  EXPECT_STREQ(text, "E-");
  // Zero has no sign, so the prefix is the bare letter.
  GetExponentPrefix(text, 0);
  EXPECT_STREQ(text, "E");
}

TEST_F(DisplayFormatsTest, FixedIntegers) {
  // The width counts digits and the sign is dropped: -12 in width 3 gives "012". A number with too
  // many digits is refused, not cut.
  struct Case {
    int16_t value, width;
    bool pad;
    PWStatus status;
    const char* text;
  } cases[] = {
      {7, 2, true, kStatusOK, "07"},     {123, 2, true, kStatusFieldTooWide, ""},
      {7, 2, false, kStatusOK, "7"},     {2024, 4, true, kStatusOK, "2024"},
      {5, 4, true, kStatusOK, "0005"},   {-12, 3, true, kStatusOK, "012"},
      {0, 1, true, kStatusOK, "0"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so the empty text expected for 123 in width 2 must have been written by
    // the call.
    char text[16] = "junk";
    EXPECT_EQ(FormatFixedInteger(text, c.value, c.width, c.pad), c.status) << c.value;
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST_F(DisplayFormatsTest, IntegerPowers) {
  struct Case {
    double x;
    int32_t n;
    double expected;
  } cases[] = {{2, 10, 1024}, {2, -2, 0.25}, {5, 0, 1}, {0, 0, 1}, {-3, 3, -27}, {10, 1, 10}};
  for (const Case& c : cases) {
    double x = c.x;
    IntegerPower(&x, c.n);
    EXPECT_EQ(x, c.expected) << c.x << "^" << c.n;
  }
  double one = 1;
  // The smallest int32_t has no positive counterpart, so this exponent can't simply be negated. A
  // base of 1 keeps the expected result at 1.
  IntegerPower(&one, INT32_MIN);
  EXPECT_EQ(one, 1);
}

TEST_F(DisplayFormatsTest, SeparatorsAndTrimming) {
  // The snapshot has to be taken before the separators are read; 0 reports success.
  EXPECT_EQ(SnapshotNumberSeparators(), 0);
  EXPECT_EQ(NumberSeparators()[0], '.');
  EXPECT_EQ(NumberSeparators()[1], ',');
  EXPECT_TRUE(NumberRecordIsMetric());
  // Tabs and line ends are trimmed like blanks, while the blank inside "a b " stays. Trimming
  // works in place, hence the copy into a local buffer.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"  AM  ", "AM"}, {"PM\t\r\n", "PM"}, {"", ""}, {"   ", ""}, {"a b ", "a b"}};
  for (const Case& c : cases) {
    char text[32];
    std::strcpy(text, c.in);
    TrimCString(text);
    EXPECT_STREQ(text, c.out);
  }
}

TEST(DisplayFormatsNoRecord, SnapshotWithoutRecord) {
  // Removes records that may be left over, since a result of 1 is expected only when there are
  // none.
  DisposeIntlStructures();
  EXPECT_EQ(SnapshotNumberSeparators(), 1);
}

}  // namespace
