/*
 * Checks the locale records that are built from the user's language: their byte layout, their
 * handles and the region codes stored in them, and also decimal conversion and number parsing. The
 * fixture supplies a resource, builds the shared set of records and disposes it after the test.
 * Tests outside the fixture build a single record into a local handle and free it themselves. The
 * language setting and the hooks outlive a test, so tests that change them put them back.
 */
#include "core/intl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/decimal.h"
#include "platform/bytes.h"
#include "platform/locale/locale.h"
#include "platform/resources/resources.h"

namespace {

class IntlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook must be in place before the setup call, which would otherwise not see this resource
    // 514.
    pwresources::SetResourceHook([](const QString& type, int32_t id) -> std::optional<QByteArray> {
      if (type == u"MISC_RESOURCE"_qs && id == 514) return QByteArray(64, '\0');
      return std::nullopt;
    });
    ASSERT_EQ(SetupCoreIntlStructures(), 1);
  }
  void TearDown() override {
    DisposeIntlStructures();
    pwresources::SetResourceHook(nullptr);
  }
};

TEST_F(IntlTest, JapaneseNumberRecord) {
  const IntlRecord0* r = CurrentIntlRecord0();
  ASSERT_NE(r, nullptr);
  // The record is read as raw bytes because its exact offsets are under test, not just its field
  // values.
  const auto* b = reinterpret_cast<const uint8_t*>(r);
  EXPECT_EQ(b[0], '.');
  EXPECT_EQ(b[1], ',');
  EXPECT_EQ(b[2], ',');
  EXPECT_EQ(b[3], 0x5C);  // the yen sign in the ANSI code page
  EXPECT_EQ(b[4], 0);     // the symbol's own bytes, not its first one twice
  EXPECT_EQ(b[5], 0);
  // Symbol first, minus sign for negatives, trailing zeros, leading zero.
  EXPECT_EQ(b[6], 0xF0);
  EXPECT_EQ(b[7], 2);     // year-month-day
  EXPECT_EQ(b[8], 0xE0);  // century, month and day with leading zeros
  EXPECT_EQ(b[9], '/');
  EXPECT_EQ(b[10], 0);
  EXPECT_EQ(b[11], 0);
  for (int i = 21; i <= 28; ++i) EXPECT_EQ(b[i], 0) << i;  // designators of 4 bytes
  // Two characters of two bytes each fill the four-byte field exactly, so no terminating zero
  // follows.
  const uint8_t morning[4] = {0x8C, 0xDF, 0x91, 0x4F};  // 午前
  const uint8_t evening[4] = {0x8C, 0xDF, 0x8C, 0xE3};  // 午後
  EXPECT_EQ(std::memcmp(b + 12, morning, 4), 0);
  EXPECT_EQ(std::memcmp(b + 16, evening, 4), 0);
  EXPECT_EQ(b[20], ':');
  EXPECT_EQ(b[29], 255);
  // The high byte is the region and the low byte is 1: region 14 gives 3585.
  EXPECT_EQ(pwbytes::GetU16LE(b + 30), 14 * 256 + 1);
}

TEST_F(IntlTest, NamesRecordAndHandles) {
  Handle names = GetIntlHandle(kIntlNamesRecord);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(names), kIntlRecord1Size);
  const auto* b = reinterpret_cast<const uint8_t*>(*names);
  EXPECT_EQ(pwbytes::GetU16LE(b), u'日');
  // Seven day names in slots of 16 bytes end at 112, where the months begin.
  EXPECT_EQ(pwbytes::GetU16LE(b + 112), u'1');
  EXPECT_EQ(pwbytes::GetU16LE(b + 114), u'月');
  EXPECT_EQ(b[307], 1);
  EXPECT_EQ(pwbytes::GetU16LE(b + 328), 14 * 256 + 1);
  EXPECT_NE(GetIntlHandle(kIntlTokensRecord), nullptr);
  EXPECT_EQ(GetIntlHandle(2), nullptr);
}

TEST_F(IntlTest, HandlesAreWithheldWhileARecordIsMissing) {
  // Drops the complete set built by the fixture, so that the next call starts from empty slots.
  DisposeIntlStructures();
  // Records 0 and 1 only: the tokenizer record stays missing.
  ASSERT_EQ(SetupIntlStructures(IntlHandleAddress(kIntlNumberRecord),
                                IntlHandleAddress(kIntlNamesRecord), nullptr),
            1);
  // Record 0 exists at its address, yet the lookup withholds it until the set is complete.
  ASSERT_NE(*IntlHandleAddress(kIntlNumberRecord), nullptr);
  EXPECT_EQ(GetIntlHandle(kIntlNumberRecord), nullptr);
  EXPECT_EQ(CurrentIntlRecord0(), nullptr);
}

TEST_F(IntlTest, EnglishNumberRecord) {
  pwlocale::SetUserDefaultLCID(0x0409);
  // Setting up again replaces the Japanese records that the fixture built.
  ASSERT_EQ(SetupCoreIntlStructures(), 1);
  const IntlRecord0* r = CurrentIntlRecord0();
  // Restored before the null check, since a failing ASSERT leaves the test at once and later tests
  // expect Japanese.
  pwlocale::SetUserDefaultLCID(0x0411);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->currSym1, '$');
  EXPECT_EQ(r->currFmt & kIntlCurrencyLeads, kIntlCurrencyLeads);
  EXPECT_EQ(std::memcmp(r->mornStr, "AM\0\0", 4), 0);
  EXPECT_EQ(std::memcmp(r->eveStr, "PM\0\0", 4), 0);
  EXPECT_EQ(r->dateOrder, 0);
  EXPECT_EQ(r->metricSys, 0);
  EXPECT_EQ(pwbytes::GetU16LE(&r->intl0Vers), 0 * 256 + 1);
}

TEST(IntlSuffixes, LongDesignatorsKeepTheirOwnBytes) {
  pwresources::SetResourceHook([](const QString&, int32_t) { return std::optional<QByteArray>(); });
  IntlLocaleData english;
  ASSERT_TRUE(ReadIntlLocaleData(0x0409, &english));
  // The lambda keeps its own copy of the English data and changes a few fields on each call.
  SetIntlLocaleHook([english](uint32_t, IntlLocaleData* d) {
    *d = english;
    d->am = QStringLiteral("morning12");  // longer than 8 bytes
    d->pm = QStringLiteral("evening34");
    d->negativeCurrency = 0;              // parentheses
    d->leadingZero = false;
    // These values set all eight bits, but just the top three reach the record, as 0xE0.
    d->dateFlags = 0x80 | 0x40 | 0x20 | 0x1F;
    return true;
  });
  Handle h0 = nullptr;
  ASSERT_EQ(SetupIntlStructures(&h0, nullptr, nullptr), 1);
  SetIntlLocaleHook(nullptr);
  pwresources::SetResourceHook(nullptr);
  const auto* b = reinterpret_cast<const uint8_t*>(*h0);
  // Nine bytes are split in two: "morn" goes to bytes 12-15, "ing1" to 21-24, and the final "2" is
  // dropped.
  EXPECT_EQ(std::memcmp(b + 12, "morn", 4), 0);
  EXPECT_EQ(std::memcmp(b + 16, "even", 4), 0);
  EXPECT_EQ(std::memcmp(b + 21, "ing1", 4), 0);  // bytes 21-24
  EXPECT_EQ(std::memcmp(b + 25, "ing3", 4), 0);  // bytes 25-28
  EXPECT_EQ(b[29], 0);
  // Parentheses clear the minus sign flag and leadingZero clears its own, so two of the four flags
  // in 0xF0 remain.
  EXPECT_EQ(b[6], kIntlCurrencyLeads | kIntlCurrencyTrailingZeros);
  EXPECT_EQ(b[8], 0xE0);
  pwml_DisposeHandle(h0);
}

TEST(IntlNames, LongNamesAreCutToSevenCharacters) {
  pwlocale::SetUserDefaultLCID(0x0409);
  Handle h1 = nullptr;
  ASSERT_EQ(SetupIntlStructures(nullptr, &h1, nullptr), 1);
  pwlocale::SetUserDefaultLCID(0x0411);
  const auto* b = reinterpret_cast<const uint8_t*>(*h1);
  // Reads up to eight units, one more than a name may have, so a missing terminator would show up
  // as an extra character.
  auto slot = [&](int at) {
    std::u16string s;
    for (int i = 0; i < 8 && pwbytes::GetU16LE(b + at + 2 * i); ++i)
      s += char16_t(pwbytes::GetU16LE(b + at + 2 * i));
    return s;
  };
  EXPECT_EQ(slot(16 * 3), u"Wednesd");          // Wednesday, Sunday first
  // Unit 7 of the slot, at byte 14, stays zero as the terminator.
  EXPECT_EQ(pwbytes::GetU16LE(b + 16 * 3 + 14), 0);
  EXPECT_EQ(slot(112 + 16 * 8), u"Septemb");
  EXPECT_EQ(slot(112 + 16 * 9), u"October");    // the next slot is intact
  EXPECT_EQ(b[307], 3);
  EXPECT_EQ(pwbytes::GetU16LE(b + 328), 1);
  pwml_DisposeHandle(h1);
}

TEST(IntlRegion, ExactLanguageThenPrimaryLanguage) {
  EXPECT_EQ(RegionFromLocale(0x0411), 14);
  EXPECT_EQ(RegionFromLocale(0x0409), 0);
  EXPECT_EQ(RegionFromLocale(0x040C), 18);  // 1036 is listed as it stands
  // The primary language is the low ten bits: 0x0C11 gives 0x11, the same as 0x0411.
  EXPECT_EQ(RegionFromLocale(0x0C11), 14);  // no exact pair: the primary language decides
  EXPECT_EQ(RegionFromLocale(0x007F), 0);
}

TEST_F(IntlTest, DecimalRecordsAndLocalNumbers) {
  DecimalRecord d;
  // The value is the digits times ten to the exponent, so 12345 with -1 is 1234.5. Fifteen digits
  // are few enough to hide the binary error of 0.1.
  DoubleToDecimal(DecimalForm{kDecimalFloating, 15}, 0.1, &d);
  EXPECT_EQ(std::string(d.digits, d.length), "1");
  EXPECT_EQ(d.exponent, -1);
  DoubleToDecimal(DecimalForm{kDecimalFloating, 15}, -1234.5, &d);
  EXPECT_EQ(std::string(d.digits, d.length), "12345");
  EXPECT_EQ(d.exponent, -1);
  EXPECT_EQ(d.sign, 1);
  DoubleToDecimal(DecimalForm{kDecimalFloating, 15}, 0.0, &d);
  EXPECT_EQ(std::string(d.digits, d.length), "0");

  double v = 0;
  EXPECT_EQ(ParseLocalNumber("12.5", &v), 0);
  EXPECT_EQ(v, 12.5);
  // A partial parse returns the one-based position of the first character not taken, here the "a".
  // A full parse returns 0 and overflow returns -1.
  EXPECT_EQ(ParseLocalNumber("12abc", &v), 3);
  EXPECT_NE(ParseLocalNumber("", &v), 0);
  EXPECT_NE(ParseLocalNumber("0x10", &v), 0);
  EXPECT_EQ(ParseLocalNumber("1e999", &v), -1);
}

}  // namespace
