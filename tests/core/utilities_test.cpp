/*
 * Covers handle checks and disposal, Pascal and C string conversion in bytes and in char16_t,
 * rectangle helpers, tool tracking disposal, code pages and key map decoding. Tests that allocate
 * compare the count of live handles before and after, so a leak or a double disposal shows as a
 * difference. The tracking test plants a registered procedure that reports back through two
 * globals.
 */
#include "core/utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/bytes.h"
#include "platform/registry/registry.h"

namespace {

// Reads the length from byte 0 and the characters after it; no terminator is needed.
std::string P(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

TEST(Utilities, GuardedDisposalRejectsFillValues) {
  const int32_t before = pwml_AllocatedHandleCount();
  // Null, the fill pattern and all ones have to be refused by value, since reading through them
  // could crash the test.
  for (uintptr_t bad : {uintptr_t(0), uintptr_t(0xCCCCCCCCu), ~uintptr_t(0)}) {
    Handle h = reinterpret_cast<Handle>(bad);
    EXPECT_FALSE(IsValidHandle(h));
    DisposeHandleChecked(h);
    DisposePtrChecked(reinterpret_cast<Ptr>(bad));
  }
  // A master pointer holding the fill value is no handle either.
  char* fill = reinterpret_cast<char*>(uintptr_t(0xCCCCCCCCu));
  // Here the handle is a readable address and only the pointer stored in it is bad, so the check
  // must look one level further.
  EXPECT_FALSE(IsValidHandle(&fill));
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  Handle h = NewHandleClearWrap(8);
  ASSERT_TRUE(IsValidHandle(h));
  EXPECT_EQ(std::memcmp(*h, "\0\0\0\0\0\0\0\0", 8), 0);
  DisposeHandleChecked(h);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
}

TEST(Utilities, CopyHandleAndZeroBytes) {
  EXPECT_EQ(CopyHandle(nullptr), nullptr);
  Handle h = pwml_NewHandle(5);
  std::memcpy(*h, "abcde", 5);
  Handle c = CopyHandle(h);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, h);
  EXPECT_EQ(std::string(*c, size_t(pwml_GetHandleSize(c))), "abcde");
  ZeroBytes(*c + 1, 3);
  EXPECT_EQ(std::string(*c, 5), std::string("a\0\0\0e", 5));
  DisposeHandleChecked(c);
  DisposeHandleChecked(h);
}

TEST(Utilities, PascalStringConversions) {
  unsigned char p[256];
  CToPStringN("abcdefghijklmnopqrst", p, 10);
  // The limit of 10 includes the length byte, which leaves nine characters.
  EXPECT_EQ(P(p), "abcdefghi");
  CToPStringN("short", p, 10);
  EXPECT_EQ(P(p), "short");
  const std::string longText(300, 'x');
  CToPStringN(longText.c_str(), p, 1000);
  // A length byte holds at most 255, so that caps the copy even though the limit passed is 1000.
  EXPECT_EQ(p[0], 255);

  unsigned char small[4];
  // The character after a length escape must not be a hex digit, or it would be read as part of
  // the escape. Four bytes hold the length and three characters.
  EXPECT_EQ(CopyPString(reinterpret_cast<const unsigned char*>("\x05hello"), small, 4), 3);
  EXPECT_EQ(P(small), "hel");
  EXPECT_EQ(CopyPString(reinterpret_cast<const unsigned char*>("\x02hi"), p, 256), 2);
  EXPECT_EQ(AppendPString(p, reinterpret_cast<const unsigned char*>("\x03 yo")), p);
  EXPECT_EQ(P(p), "hi yo");
  // Appending stops at 255 characters.
  unsigned char full[256];
  full[0] = 254;
  std::memset(full + 1, 'a', 254);
  // 254 + 3 would be 257, so only the first character, 'x', still fits.
  AppendPString(full, reinterpret_cast<const unsigned char*>("\x03xyz"));
  EXPECT_EQ(full[0], 255);
  EXPECT_EQ(full[255], 'x');

  char c[6];
  EXPECT_EQ(PStringToCStringN(reinterpret_cast<const unsigned char*>("\x08overflow"), c, 6), c);
  // Six bytes hold five characters and the terminator.
  EXPECT_STREQ(c, "overf");
  PStringToCStringN(reinterpret_cast<const unsigned char*>("\x02ok"), c, 6);
  EXPECT_STREQ(c, "ok");
}

TEST(Utilities, WideStringsInPlace) {
  char16_t s[8] = u"wide";
  // The text moves up one element to make room for the length in element 0, and WidePToCString
  // moves it back.
  WideCToPString(s, 8);
  EXPECT_EQ(s[0], 4);
  EXPECT_EQ(std::u16string(s + 1, 4), u"wide");
  WidePToCString(s, 8);
  EXPECT_EQ(std::u16string(s), u"wide");
  // Truncated to the buffer less one element.
  char16_t t[6] = {u'a', u'b', u'c', u'd', u'e', u'f'};
  WideCToPString(t, 6);
  EXPECT_EQ(t[0], 5);
  EXPECT_EQ(std::u16string(t + 1, 5), u"abcde");
  // The stored length 9 exceeds the buffer; three characters and a terminator are what four
  // elements can hold.
  char16_t q[4] = {9, u'x', u'y', u'z'};
  WidePToCString(q, 4);
  EXPECT_EQ(std::u16string(q), u"xyz");
}

TEST(Utilities, Rectangles) {
  // The order is top, left, bottom, right. Top 10 exceeds bottom 0 and left 20 exceeds right 5, so
  // both pairs are swapped.
  Rect r{10, 20, 0, 5};
  NormalizeRect(&r);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom, 10);
  EXPECT_EQ(r.right, 20);
  struct Case {
    Rect a, b;
    bool overlap;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // shared edge only
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true},
      {{0, 0, 10, 10}, {20, 20, 30, 30}, false},
      {{0, 0, 0, 10}, {0, 0, 10, 10}, false},  // empty
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectsOverlap(&c.a, &c.b), c.overlap);
    // Overlap must not depend on the argument order.
    EXPECT_EQ(RectsOverlap(&c.b, &c.a), c.overlap);
  }
}

// The procedure is a plain function without a context argument, so it reports through globals, and
// the test resets the counter before use.
int gToolCalls = 0;
Handle gToolSeen = nullptr;
void ToolProc(Handle record) {
  ++gToolCalls;
  gToolSeen = record;
}

Handle NewTrackingRecord(uint32_t proc, Handle companion) {
  Handle h = pwml_NewHandleClear(56);
  pwbytes::PutU16LE(*h + kToolTrackingState, 1);
  pwbytes::PutU32LE(*h + kToolTrackingProc, proc);
  if (companion) pwbytes::PutSlot(*h + kToolTrackingCompanion, companion);
  return h;
}

TEST(Utilities, ToolTrackingDisposal) {
  const int32_t before = pwml_AllocatedHandleCount();
  // Without a procedure the companion goes with the record.
  Handle plain = NewTrackingRecord(0, pwml_NewHandle(12));
  DisposeToolTracking(plain);
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);

  // With one, the procedure does the tool's work and only the record is disposed here.
  Handle companion = pwml_NewHandle(12);
  // The record holds a 32-bit registry id for the procedure, not its address.
  Handle withProc = NewTrackingRecord(pwregistry::ProcedureIdOf(&ToolProc), companion);
  gToolCalls = 0;
  DisposeToolTracking(withProc);
  EXPECT_EQ(gToolCalls, 1);
  EXPECT_EQ(gToolSeen, withProc);
  EXPECT_TRUE(IsValidHandle(companion));
  // The record is gone and the companion remains, hence one more than before; the test frees it
  // itself.
  EXPECT_EQ(pwml_AllocatedHandleCount(), before + 1);
  DisposeHandleChecked(companion);
  DisposeToolTracking(nullptr);
}

TEST(Utilities, CodePagesAndKeyMap) {
  for (uint32_t cp : {932u, 936u, 949u, 950u, 1361u, 10001u, 50220u, 50225u, 51932u, 52936u}) {
    EXPECT_TRUE(IsDBCSCodePage(cp)) << cp;
  }
  for (uint32_t cp : {0u, 42u, 437u, 1252u, 65001u, 10000u}) EXPECT_FALSE(IsDBCSCodePage(cp)) << cp;

  uint8_t keys[16] = {};
  EXPECT_EQ(KeyMapModifiers(keys), 0);
  keys[6] = 0x80;  // Ctrl
  keys[7] = 0x01;  // Shift
  EXPECT_EQ(KeyMapModifiers(keys), 0x300);
  EXPECT_TRUE(KeyMapShift(keys));
  EXPECT_FALSE(KeyMapOption(keys));
  EXPECT_FALSE(KeyMapCommandPeriod(keys));
  keys[5] = 0x80;  // the period key
  EXPECT_TRUE(KeyMapCommandPeriod(keys));
  // This replaces the whole byte, so Shift is released while Ctrl in keys[6] stays down: 0x100 +
  // 0x800 = 0x900.
  keys[7] = 0x08;
  EXPECT_EQ(KeyMapModifiers(keys), 0x900);
}

}  // namespace
