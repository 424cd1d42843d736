/*
 * Checks the conversion of document text between file code pages, UTF-8 and UTF-16. A
 * PWTextConverter gets its source kind directly or from a version and platform, and that choice
 * governs how it counts and converts bytes. The conversions take lengths and capacities in bytes
 * and report the bytes written without a terminator. BindConversionFunctors installs a converter's
 * callables in the shared PWIO::TextConverter, which works only after the installers have been
 * registered. The old Pascal strings and the empty input method object are checked as well.
 */
#include "text/formats/text_encoding_converter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <QString>

#include "core/intl_data_mgr.h"
#include "core/aimm_obj.h"
#include "translate/document/text_converter.h"

namespace {

// "日本語" in Shift-JIS and in UTF-8.
const std::string kShiftJIS = "\x93\xfa\x96\x7b\x8c\xea";
// Three characters take 6 bytes in Shift-JIS and 9 here, so a count of source bytes can't pass for
// a count of output bytes.
const std::string kJapaneseUTF8 = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";

std::u16string Wide(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

// The starting values -7 and 77 differ from the results expected below, so an output that was
// never set shows up.
struct Output {
  std::string bytes;
  int32_t status = -7;
  uint32_t written = 77;
};

// The buffer has 8 bytes of '#' past the capacity and is returned whole, so callers can see both
// the terminator and a write beyond the limit. The source is taken by value because the converter
// wants a mutable pointer.
Output FileToUTF8(PWTextConverter& c, std::string source, uint32_t capacity = 64) {
  Output out;
  std::vector<char> buffer(capacity + 8, '#');
  c.ConvertFileToUTF8(source.data(), uint32_t(source.size()), buffer.data(), capacity,
                      &out.status, &out.written);
  out.bytes.assign(buffer.data(), capacity + 8);
  return out;
}

// Version 70 and later is UTF-8 on either platform. Below that the platform selects the page, and
// WideSource separates Windows version 60 from 50: only the former holds UTF-16.
TEST(TextConverter, TheVersionAndPlatformChooseTheSourceKind) {
  struct Case {
    int32_t version, platform, kind;
    bool wide, old;
  } cases[] = {
      {60, kWindowsPlatform, kWindowsSourceText, true, false},
      {50, kWindowsPlatform, kWindowsSourceText, false, true},
      {60, 0, kMacintoshSourceText, false, true},
      {69, 2, kMacintoshSourceText, false, true},
      {70, kWindowsPlatform, kUTF8SourceText, false, false},
      {71, 0, kUTF8SourceText, false, false},
  };
  for (const Case& c : cases) {
    const PWTextConverter converter(c.version, c.platform);
    EXPECT_EQ(converter.SourceKind(), c.kind) << c.version << "/" << c.platform;
    EXPECT_EQ(converter.WideSource(), c.wide) << c.version << "/" << c.platform;
    EXPECT_EQ(converter.OldSource(), c.old) << c.version << "/" << c.platform;
  }
  EXPECT_EQ(PWTextConverter().SourceKind(), kUTF8SourceText);
}

TEST(TextConverter, RequiredBytesCountTheUTF8OfTheSource) {
  // The last source is UTF-16 in little-endian order, "a" and U+65E5, needing 1 + 3 = 4 bytes. Its
  // length is given explicitly because the zero byte would end a plain literal. The second count
  // is 1 in each case, even for the empty source.
  struct Case {
    PWTextConverter converter;
    std::string source;
    uint32_t required;
  } cases[] = {
      {PWTextConverter(kWindowsSourceText), "", 0},
      {PWTextConverter(kWindowsSourceText), "abc", 3},
      {PWTextConverter(kWindowsSourceText), kShiftJIS, 9},
      {PWTextConverter(kMacintoshSourceText), kShiftJIS, 9},
      {PWTextConverter(kMacintoshSourceText), "\xfd", 2},  // the copyright sign of the Macintosh page
      {PWTextConverter(kUTF8SourceText), kJapaneseUTF8, 9},
      {PWTextConverter(60, kWindowsPlatform), std::string("a\0\xe5\x65", 4), 4},
  };
  for (Case& c : cases) {
    uint32_t required = 99, second = 99;
    c.converter.RequiredBufferBytesForTextConversion(c.source.data(), uint32_t(c.source.size()),
                                                     &required, &second);
    EXPECT_EQ(required, c.required) << c.source;
    EXPECT_EQ(second, 1u);
  }
}

TEST(TextConverter, FileTextConvertsWholeFromItsCodePage) {
  struct Case {
    int32_t kind;
    std::string source, utf8;
  } cases[] = {
      {kWindowsSourceText, "plain", "plain"},
      {kWindowsSourceText, kShiftJIS, kJapaneseUTF8},
      {kMacintoshSourceText, kShiftJIS, kJapaneseUTF8},
      {kMacintoshSourceText, "\xfd", "\xc2\xa9"},
      {kWindowsSourceText, "\xb1", "\xef\xbd\xb1"},  // a half-width katakana of page 932
  };
  for (const Case& c : cases) {
    PWTextConverter converter(c.kind);
    const Output out = FileToUTF8(converter, c.source);
    EXPECT_EQ(out.status, kConvertedToUTF8);
    EXPECT_EQ(out.written, c.utf8.size());
    // The comparison takes one byte more than the text to check the NUL, which the written count
    // leaves out.
    EXPECT_EQ(out.bytes.substr(0, c.utf8.size() + 1), c.utf8 + '\0');
  }
}

TEST(TextConverter, FileTextIsCutAtTheCapacity) {
  PWTextConverter converter(kWindowsSourceText);
  // The cut falls on a byte, not a character: the 6 bytes of output lose the last byte of the
  // second character at capacity 5. A NUL is added only if a byte remains, so 6 holds the text
  // alone and 7 holds both. Callers must go by the written count, not look for a terminator.
  struct Case {
    uint32_t capacity, written;
    std::string bytes;
  } cases[] = {
      {5, 5, std::string("\xe6\x97\xa5\xe6\x9c###", 8)},  // no room for the NUL
      {6, 6, std::string("\xe6\x97\xa5\xe6\x9c\xac##", 8)},
      {7, 6, std::string("\xe6\x97\xa5\xe6\x9c\xac\0#", 8)},
      {0, 0, std::string("#", 1)},
  };
  for (const Case& c : cases) {
    const Output out = FileToUTF8(converter, "\x93\xfa\x96\x7b", c.capacity);
    EXPECT_EQ(out.written, c.written) << c.capacity;
    EXPECT_EQ(out.bytes.substr(0, c.bytes.size()), c.bytes) << c.capacity;
  }
}

TEST(TextConverter, ALongFieldConvertsWhole) {
  std::string source;
  // Even steps add one byte and odd steps a two-byte character, so the source has 4500 bytes and
  // the UTF-8 has 1500 + 4500 = 6000. The last step is odd, so the text ends in a three-byte
  // character.
  for (int i = 0; i < 3000; ++i) source += i % 2 ? "\x93\xfa" : "a";
  PWTextConverter converter(kWindowsSourceText);
  const uint32_t expected = 1500 + 1500 * 3;
  uint32_t required = 0;
  converter.RequiredBufferBytesForTextConversion(source.data(), uint32_t(source.size()),
                                                 &required, nullptr);
  EXPECT_EQ(required, expected);
  const Output out = FileToUTF8(converter, source, expected + 1);
  EXPECT_EQ(out.written, expected);
  EXPECT_EQ(out.bytes.substr(expected - 3, 4), "\xe6\x97\xa5" + std::string(1, '\0'));

  const std::u16string wide = Wide(out.bytes.substr(0, expected)) + u'\0';
  std::vector<char> utf8(expected + 1);
  uint32_t written = 0;
  std::u16string copy = wide;
  // The length is in bytes: 3000 characters and the NUL make 3001 units, or 6002 bytes.
  converter.ConvertWCharToUTF8(reinterpret_cast<char*>(copy.data()), uint32_t(2 * copy.size()),
                               utf8.data(), uint32_t(utf8.size()), &written);
  EXPECT_EQ(written, expected);
}

// A zero length returns before the status or the buffer is touched, and not even a NUL is written.
// Only the written count is reset to 0.
TEST(TextConverter, ZeroLengthsConvertNothingAndKeepTheStatus) {
  PWTextConverter converter(kWindowsSourceText);
  char source[] = "abc";
  char out[8] = "#######";
  int32_t status = 42;
  uint32_t written = 9;
  converter.ConvertFileToUTF8(source, 0, out, 8, &status, &written);
  EXPECT_EQ(status, 42);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(out[0], '#');
  converter.ConvertWCharToUTF8(source, 0, out, 8, &written);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(out[0], '#');
}

TEST(TextConverter, UTF8ConversionsReportTheirStatusesAndHonourCapacity) {
  PWTextConverter converter;
  std::string source = "a" + kJapaneseUTF8;
  // Capacity is in bytes for wide output too. "a" and three Japanese characters make 10 bytes of
  // UTF-8 but 4 units, or 8 bytes, of UTF-16. A capacity of 5 leaves room for two whole units, so
  // 4 bytes are written and the odd byte is unused.
  struct Case {
    bool toWide;
    uint32_t capacity;
    int32_t status;
    uint32_t written;
  } cases[] = {
      {false, 64, kConvertedToUTF8, 10}, {false, 4, kConvertedToUTF8, 4},
      {true, 64, kConvertedToWide, 8},   {true, 5, kConvertedToWide, 4},
  };
  for (const Case& c : cases) {
    char out[64] = {};
    int32_t status = 0;
    uint32_t written = 0;
    if (c.toWide)
      converter.ConvertUTF8ToWChar(source.data(), uint32_t(source.size()), out, c.capacity,
                                   &status, &written);
    else
      converter.ConvertUTF8ToUTF8(source.data(), uint32_t(source.size()), out, c.capacity,
                                  &status, &written);
    EXPECT_EQ(status, c.status) << c.toWide << " " << c.capacity;
    EXPECT_EQ(written, c.written) << c.toWide << " " << c.capacity;
    if (c.toWide) {
      const std::u16string expected = Wide(source);
      EXPECT_EQ(std::memcmp(out, expected.data(), c.written), 0);
      EXPECT_EQ(out[c.written], 0);  // no terminator is written
    } else {
      EXPECT_EQ(std::string(out, c.written), source.substr(0, c.written));
    }
  }
}

TEST(TextConverter, WideTextStopsAtItsNul) {
  PWTextConverter converter;
  // The byte length limits the read, and a NUL ends it sooner: 10 bytes cover "ab", a NUL and
  // "cd", but only "ab" comes out. Six bytes of "abcdef" are three characters.
  struct Case {
    std::u16string source;
    uint32_t length;
    std::string utf8;
  } cases[] = {
      {std::u16string(u"ab\0cd", 5), 10, "ab"},
      {u"\u65e5x", 1, "\xe6\x97\xa5"},   // one byte of length still reads one character
      {u"abcdef", 6, "abc"},              // a field without a NUL ends with the field
  };
  for (Case& c : cases) {
    char out[16];
    std::memset(out, '#', sizeof out);
    uint32_t written = 0;
    converter.ConvertWCharToUTF8(reinterpret_cast<char*>(c.source.data()), c.length, out, 16,
                                 &written);
    EXPECT_EQ(written, c.utf8.size());
    EXPECT_EQ(std::string(out, c.utf8.size() + 1), c.utf8 + '\0');
  }
}

// Source and output share one buffer while the text grows from 4 bytes to 6. The first character's
// three bytes land on the lead byte of the second at index 2, so the source has to be read
// completely before output is stored.
TEST(TextConverter, ConversionsMayWorkInPlace) {
  PWTextConverter converter(kWindowsSourceText);
  char buffer[16] = "\x93\xfa\x96\x7b";
  int32_t status = 0;
  uint32_t written = 0;
  converter.ConvertFileToUTF8(buffer, 4, buffer, sizeof buffer, &status, &written);
  EXPECT_EQ(std::string(buffer, written), "\xe6\x97\xa5\xe6\x9c\xac");
}

TEST(TextConverter, OldStringsBecomeCountedWideRecords) {
  // The first byte of a Pascal string counts the bytes that follow. The result holds a 16-bit
  // count of characters, low byte first, then the UTF-16 units, so 2 bytes of Shift-JIS give a
  // count of 1. A capacity of 8 leaves 8 / 2 - 1 = 3 characters after the count. For the last case
  // the string is empty, and its terminating zero serves as the length byte.
  struct Case {
    std::string pstring;
    int32_t capacity;
    std::u16string text;
  } cases[] = {
      {"\x03" "abc", 16, u"abc"},
      {"\x05" "abcde", 8, u"abc"},  // cut to capacity / 2 - 1 characters
      {"\x02\x93\xfa", 16, u"\u65e5"},
      {"\x00", 4, u""},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(size_t(c.capacity) + 4, 0xEE);
    PStringToWideText(reinterpret_cast<const unsigned char*>(c.pstring.data()), c.capacity,
                      out.data());
    EXPECT_EQ(out[0] | (out[1] << 8), int(c.text.size()));
    for (size_t i = 0; i < c.text.size(); ++i)
      EXPECT_EQ(char16_t(out[2 + 2 * i] | (out[3 + 2 * i] << 8)), c.text[i]);
    // The rest of the field is zeroed up to the capacity, and the guard byte just after it must
    // keep 0xEE.
    for (size_t i = 2 + 2 * c.text.size(); i < size_t(c.capacity); ++i) EXPECT_EQ(out[i], 0);
    EXPECT_EQ(out[size_t(c.capacity)], 0xEE);
  }
}

// What each configuration's callables do once installed into the translation core.
TEST(TextConverter, EachConfigurationInstallsItsRow) {
  // Registration has to come first, since BindConversionFunctors returns false without installers,
  // as the last check shows.
  InstallTranslationTextConverter();
  struct Case {
    const char* name;
    PWTextConverter converter;
    std::string fileText;   // what callable 2 makes of "\x93\xfa" ("" when it does nothing)
    std::string wideText;   // what callable 4 makes of its source
    bool wideFlag;
  } cases[] = {
      {"wide source", PWTextConverter(60, kWindowsPlatform), "", "\xe6\x97\xa5", true},
      {"old source", PWTextConverter(50, kWindowsPlatform), "", "\xe6\x97\xa5", true},
      {"UTF-8", PWTextConverter(70, 0), "\x93\xfa", "\xe6\x97\xa5", true},
      {"Macintosh", PWTextConverter(kMacintoshSourceText), "\xe6\x97\xa5", "\xe6\x97\xa5", false},
      {"Windows", PWTextConverter(kWindowsSourceText), "\xe6\x97\xa5", "\xe6\x97\xa5", false},
  };
  PWIO::TextConverter& core = PWIO::TextConverter::Instance();
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The core is one shared instance. Clearing it makes the checks below depend on this
    // converter's callables alone, not on those left by the previous case.
    core.Clear();
    ASSERT_TRUE(c.converter.BindConversionFunctors());
    ASSERT_TRUE(core.HasRequiredSize() && core.HasFileToUTF8() && core.HasUTF8ToMemory() &&
                core.HasMemoryToUTF8());
    EXPECT_EQ(core.WideFlag(), c.wideFlag);

    char file[] = "\x93\xfa";
    char out[16] = {};
    int32_t status = -1;
    uint32_t written = 0;
    core.FileToUTF8(file, 2, out, sizeof out, &status, &written);
    EXPECT_EQ(std::string(out, written), c.fileText);
    // The wide and old sources install a file callable that does nothing, so the status keeps its
    // -1.
    EXPECT_EQ(status, c.fileText.empty() ? -1 : kConvertedToUTF8);

    char utf8[] = "\xe6\x97\xa5";
    char wide[8] = {};
    EXPECT_EQ(core.UTF8ToMemory(utf8, 3, wide, sizeof wide), 2u);
    EXPECT_EQ(uint8_t(wide[0]) | (uint8_t(wide[1]) << 8), 0x65e5);

    // The old source converts memory text as file text; the others take UTF-16.
    std::string memory = c.converter.OldSource() ? std::string("\x93\xfa\0\0", 4)
                                                 : std::string("\xe5\x65\0\0", 4);
    char back[16] = {};
    written = 0;
    // The old source gets the 2 bytes of Shift-JIS; the others get one UTF-16 unit and its NUL, 4
    // bytes. Both forms give the same character in UTF-8.
    core.MemoryToUTF8(memory.data(), c.converter.OldSource() ? 2 : 4, back, sizeof back,
                      &written);
    EXPECT_EQ(std::string(back, written), c.wideText);

    uint32_t needed = 0, second = 0;
    core.RequiredBytes(file, 2, &needed, &second);
    EXPECT_EQ(second, 1u);
  }
  core.Clear();
  // Empty installers undo the registration at the top, so the shared state isn't left bound to
  // this test's converters.
  SetTextConverterInstallers({});
  EXPECT_FALSE(PWTextConverter().BindConversionFunctors());
}

TEST(InputMethod, TheObjectStaysEmptyAndAnswersOne) {
  AIMMObj ime;
  EXPECT_FALSE(ime.HasInterface());
  EXPECT_FALSE(ime.ComInitialised());
  EXPECT_EQ(ime.FilterClientWindows(1, 1), 1);
  EXPECT_EQ(ime.FilterClientWindows(0, 0), 1);
  EXPECT_EQ(ime.WindowMessageHook(), 0);
  // The cast is unchecked, so GetIntlDataMgr must return a WinInternationalDataMgr here.
  auto* mgr = static_cast<WinInternationalDataMgr*>(GetIntlDataMgr());
  ASSERT_NE(mgr->ImeObject(), nullptr);
  EXPECT_FALSE(mgr->ImeObject()->HasInterface());
}

}  // namespace
