/*
 * Checks conversion between byte code pages and UTF-16 or UTF-8, with CP932 as the system page.
 * Sample tables pin down single characters, and a sweep over the double-byte range checks that the
 * two directions agree. Input that cannot be converted does not stop the helper functions: they
 * put in a substitute and set the ok flag to false. The Win32-shaped calls instead report failure
 * by returning 0 and setting the last error.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/codepage/codepage.h"

namespace {

using namespace pwcodepage;

// Takes ints so that values above 0x7F can be listed without a narrowing error.
QByteArray Bytes(std::initializer_list<int> b) {
  QByteArray out;
  for (int v : b) out.append(char(v));
  return out;
}

TEST(CodepageTest, AliasesResolveToTheSystemPages) {
  EXPECT_EQ(GetACP(), 932u);
  EXPECT_EQ(ResolveCodePage(CP_ACP), 932u);
  EXPECT_EQ(ResolveCodePage(CP_OEMCP), 932u);
  EXPECT_EQ(ResolveCodePage(CP_THREAD_ACP), 932u);
  EXPECT_EQ(ResolveCodePage(CP_MACCP), 10001u);
  EXPECT_EQ(ResolveCodePage(CP_SYMBOL), 42u);
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_TRUE(IsValidCodePage(10001));
  EXPECT_TRUE(IsValidCodePage(1252));
  EXPECT_FALSE(IsValidCodePage(12345));
  // The page is given by alias here: 0 resolves to 932 and 2 to the Mac page 10001.
  EXPECT_TRUE(IsDBCSLeadByteEx(0, 0x81));
  EXPECT_TRUE(IsDBCSLeadByteEx(2, 0xFC));
  EXPECT_FALSE(IsDBCSLeadByteEx(0, 0xA1));  // half-width katakana is one byte
  // UTF-8 has multi-byte sequences but no lead bytes in the double-byte sense.
  EXPECT_FALSE(IsDBCSLeadByteEx(65001, 0x81));
}

// Pairs where CP932 differs from plain Shift-JIS, and the extension rows.
TEST(CodepageTest, Cp932SampleTable) {
  // Each row is checked in both directions, so a code may stand here only if it is the preferred
  // one for its character.
  const struct {
    int lead, trail;
    char16_t ch;
  } table[] = {
      {0x82, 0xA0, u'\u3042'}, {0x88, 0x9F, u'\u4E9C'}, {0x81, 0x5F, u'\uFF3C'},
      {0x81, 0x60, u'\uFF5E'}, {0x81, 0x61, u'\u2225'}, {0x81, 0x7C, u'\uFF0D'},
      {0x81, 0x91, u'\uFFE0'}, {0x81, 0x92, u'\uFFE1'}, {0x81, 0xCA, u'\uFFE2'},
      {0x87, 0x40, u'\u2460'}, {0x87, 0x54, u'\u2160'}, {0xFA, 0x40, u'\u2170'},
      {0xFA, 0x5C, u'\u7E8A'}, {0xF0, 0x40, u'\uE000'}, {0x83, 0x94, u'\u30F4'},
      {0xEA, 0xA4, u'\u7199'},
  };
  for (const auto& row : table) {
    const QByteArray b = Bytes({row.lead, row.trail});
    bool ok = false;
    const QString s = ToUnicode(932, b, &ok);
    ASSERT_TRUE(ok) << std::hex << row.lead << row.trail;
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].unicode(), row.ch) << std::hex << row.lead << " " << row.trail;
    EXPECT_EQ(FromUnicode(932, s), b) << std::hex << row.lead << " " << row.trail;
  }
  // Duplicates encode to the system's preferred form.
  EXPECT_EQ(FromUnicode(932, u"\u2252"), Bytes({0x81, 0xE0}));  // not the NEC row-13 copy
  EXPECT_EQ(FromUnicode(932, u"\u7E8A"), Bytes({0xFA, 0x5C}));  // not the NEC-selected copy
}

// Every double-byte character of the page goes to UTF-16 and back: to the same bytes, or, for the
// few characters the page holds twice, to the form whose decoding is the same character.
TEST(CodepageTest, Cp932RoundTripsEveryDoubleByteCharacter) {
  // Counts the codes that decode, and those among them that encode back to their own bytes.
  int decoded = 0, identical = 0;
  std::set<char16_t> seen;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // Skips the gap between the two lead byte ranges, where the half-width katakana lie.
    if (!IsDBCSLeadByteEx(932, BYTE(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // 0x7F is never a trail byte.
      if (trail == 0x7F) continue;
      const QByteArray b = Bytes({lead, trail});
      bool ok = false;
      const QString s = ToUnicode(932, b, &ok);
      // Unassigned codes are passed over, not counted as failures.
      if (!ok) continue;
      ++decoded;
      ASSERT_EQ(s.size(), 1);
      seen.insert(s[0].unicode());
      const QByteArray back = FromUnicode(932, s, &ok);
      ASSERT_TRUE(ok) << std::hex << lead << " " << trail;
      if (back == b) {
        ++identical;
      } else {
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(ToUnicode(932, back), s) << std::hex << lead << " " << trail;
      }
      // Through UTF-8 as well.
      EXPECT_EQ(FromUtf8(932, ToUtf8(932, b)), back);
    }
  }
  // JIS X 0208 (6879), NEC row 13 (83), IBM extensions (388 + 374 NEC-selected), user area (1880).
  EXPECT_GT(decoded, 9000);
  // Of the codes that share a character, exactly one comes back unchanged. A character held twice
  // thus adds 2 to decoded but 1 to identical and 1 to seen, and both differences grow by 1.
  EXPECT_EQ(decoded - identical, int(decoded - seen.size()));
}

TEST(CodepageTest, Cp932SingleBytesAndBadInput) {
  EXPECT_EQ(ToUnicode(932, "A\\~"), QStringView(u"A\\~").toString());
  EXPECT_EQ(ToUnicode(932, Bytes({0xB1})), QStringView(u"\uFF71").toString());
  EXPECT_EQ(FromUnicode(932, u"\uFF71"), Bytes({0xB1}));
  bool ok = true;
  // A lead byte at the end and a lead byte with a bad trail byte.
  EXPECT_EQ(ToUnicode(932, Bytes({0x41, 0x82}), &ok), QStringView(u"A\u30FB").toString());
  EXPECT_FALSE(ok);
  // The byte after the lead is not swallowed: 0x20 still comes out as a space behind the
  // substitute.
  EXPECT_EQ(ToUnicode(932, Bytes({0x82, 0x20}), &ok), QStringView(u"\u30FB ").toString());
  EXPECT_FALSE(ok);
  EXPECT_EQ(FromUnicode(932, u"a\u00E9b", &ok), QByteArray("a?b"));
  EXPECT_FALSE(ok);
  // A surrogate pair is one character, so it gives one question mark and not two.
  EXPECT_EQ(FromUnicode(932, u"\U0001F600", &ok), QByteArray("?"));
}

TEST(CodepageTest, MacJapaneseOverlay) {
  const struct {
    int byte;
    char16_t ch;
    // False where the character encodes to something other than this byte: 0x80 decodes to a
    // backslash, which encodes to 0x5C.
    bool reversible;
  } table[] = {
      {0x5C, u'\\', true},      {0x80, u'\\', false},     {0xA0, u'\u00A0', true},
      {0xFD, u'\u00A9', true},  {0xFE, u'\u2122', true},  {0xFF, u'\u2026', false},
      {0xB1, u'\uFF71', true},
  };
  for (const auto& row : table) {
    const QString s = ToUnicode(CP_MACCP, Bytes({row.byte}));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s[0].unicode(), row.ch) << std::hex << row.byte;
    if (row.reversible) {
      EXPECT_EQ(FromUnicode(CP_MACCP, s), Bytes({row.byte})) << std::hex << row.byte;
    }
  }
  // The double-byte rows are those of CP932.
  EXPECT_EQ(ToUnicode(10001, Bytes({0x82, 0xA0})), QStringView(u"\u3042").toString());
  EXPECT_EQ(FromUtf8(10001, "\xE3\x81\x82"), Bytes({0x82, 0xA0}));
  EXPECT_EQ(ToUtf8(10001, Bytes({0xFD})), QByteArray("\xC2\xA9"));
}

TEST(CodepageTest, SymbolPage) {
  // The letter's byte is moved up by 0xF000, so 0x61 becomes U+F061, while the carriage return
  // stays as it is.
  EXPECT_EQ(ToUnicode(CP_SYMBOL, Bytes({0x61, 0x0D})), QStringView(u"\uF061\r").toString());
  // The private-use form and the plain letter both encode to 0x61.
  EXPECT_EQ(FromUnicode(CP_SYMBOL, u"\uF061a"), QByteArray("aa"));
}

TEST(CodepageTest, Win32Shapes) {
  // Three bytes but two characters, as 82 A0 is one double-byte character. A source length of -1
  // includes the terminator, hence the 3 units below.
  const char* text = "\x82\xA0\x41";
  WCHAR buf[8] = {};
  EXPECT_EQ(MultiByteToWideChar(0, 0, text, -1, nullptr, 0), 3);  // with the terminator
  EXPECT_EQ(MultiByteToWideChar(0, 0, text, -1, buf, 8), 3);
  EXPECT_EQ(buf[0], u'\u3042');
  EXPECT_EQ(buf[1], u'A');
  EXPECT_EQ(buf[2], 0);
  // Room for one unit when two are needed is a failure, not a shortened result.
  EXPECT_EQ(MultiByteToWideChar(0, 0, text, 3, buf, 1), 0);
  EXPECT_EQ(LastError(), ERROR_INSUFFICIENT_BUFFER);
  // With this flag a lone lead byte is an error and gets no substitute.
  EXPECT_EQ(MultiByteToWideChar(0, MB_ERR_INVALID_CHARS, "\x82", 1, buf, 8), 0);
  EXPECT_EQ(LastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(0, 0, text, 0, buf, 8), 0);
  EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);

  char out[8] = {};
  // Starts as TRUE so that the check below proves the call cleared it.
  BOOL used = TRUE;
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042A", -1, out, 8, nullptr, &used), 4);
  EXPECT_EQ(QByteArray(out, 4), QByteArray("\x82\xA0\x41\0", 4));
  EXPECT_FALSE(used);
  const char star = '*';
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u00E9", 1, out, 8, &star, &used), 1);
  EXPECT_EQ(out[0], '*');
  EXPECT_TRUE(used);
  // UTF-8 rejects a pointer for the used-default flag; the same call without it succeeds and gives
  // 3 bytes.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u3042", 1, out, 8, nullptr, &used), 0);
  EXPECT_EQ(LastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u3042", 1, out, 8, nullptr, nullptr), 3);
}

TEST(CodepageTest, OtherWindowsPagesThroughIconv) {
  EXPECT_EQ(ToUnicode(1252, Bytes({0x80, 0xE9})), QStringView(u"\u20AC\u00E9").toString());
  EXPECT_EQ(FromUnicode(1252, u"\u20AC\u00E9"), Bytes({0x80, 0xE9}));
  bool ok = true;
  EXPECT_EQ(FromUnicode(1252, u"\u3042", &ok), QByteArray("?"));
  EXPECT_FALSE(ok);
}

}  // namespace
