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
  const auto* b = reinterpret_cast<const uint8_t*>(r);
  EXPECT_EQ(b[0], '.');
  EXPECT_EQ(b[1], ',');
  EXPECT_EQ(b[2], ',');
  EXPECT_EQ(b[3], 0x5C);  // the yen sign in the ANSI code page
  EXPECT_EQ(b[6] & kIntlCurrencyLeads, kIntlCurrencyLeads);
  const uint8_t morning[4] = {0x8C, 0xDF, 0x91, 0x4F};  // 午前
  const uint8_t evening[4] = {0x8C, 0xDF, 0x8C, 0xE3};  // 午後
  EXPECT_EQ(std::memcmp(b + 12, morning, 4), 0);
  EXPECT_EQ(std::memcmp(b + 16, evening, 4), 0);
  EXPECT_EQ(b[20], ':');
  EXPECT_EQ(b[29], 255);
  EXPECT_EQ(pwbytes::GetU16LE(b + 30), 14 * 256 + 1);
}

TEST_F(IntlTest, NamesRecordAndHandles) {
  Handle names = GetIntlHandle(kIntlNamesRecord);
  ASSERT_NE(names, nullptr);
  ASSERT_EQ(pwml_GetHandleSize(names), kIntlRecord1Size);
  const auto* b = reinterpret_cast<const uint8_t*>(*names);
  EXPECT_EQ(pwbytes::GetU16LE(b), u'日');
  EXPECT_EQ(pwbytes::GetU16LE(b + 112), u'1');
  EXPECT_EQ(pwbytes::GetU16LE(b + 114), u'月');
  EXPECT_EQ(b[307], 1);
  EXPECT_EQ(pwbytes::GetU16LE(b + 328), 14 * 256 + 1);
  EXPECT_NE(GetIntlHandle(kIntlTokensRecord), nullptr);
  EXPECT_EQ(GetIntlHandle(2), nullptr);
}

TEST_F(IntlTest, HandlesAreWithheldWhileARecordIsMissing) {
  DisposeIntlStructures();
  // Records 0 and 1 only: the tokenizer record stays missing.
  ASSERT_EQ(SetupIntlStructures(IntlHandleAddress(kIntlNumberRecord),
                                IntlHandleAddress(kIntlNamesRecord), nullptr),
            1);
  ASSERT_NE(*IntlHandleAddress(kIntlNumberRecord), nullptr);
  EXPECT_EQ(GetIntlHandle(kIntlNumberRecord), nullptr);
  EXPECT_EQ(CurrentIntlRecord0(), nullptr);
}

TEST_F(IntlTest, EnglishNumberRecord) {
  pwlocale::SetUserDefaultLCID(0x0409);
  ASSERT_EQ(SetupCoreIntlStructures(), 1);
  const IntlRecord0* r = CurrentIntlRecord0();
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

TEST(IntlRegion, ExactLanguageThenPrimaryLanguage) {
  EXPECT_EQ(RegionFromLocale(0x0411), 14);
  EXPECT_EQ(RegionFromLocale(0x0409), 0);
  EXPECT_EQ(RegionFromLocale(0x040C), 18);  // 1036 is listed as it stands
  EXPECT_EQ(RegionFromLocale(0x0C11), 14);  // no exact pair: the primary language decides
  EXPECT_EQ(RegionFromLocale(0x007F), 0);
}

TEST_F(IntlTest, DecimalRecordsAndLocalNumbers) {
  DecimalRecord d;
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
  EXPECT_EQ(ParseLocalNumber("12abc", &v), 3);
  EXPECT_NE(ParseLocalNumber("", &v), 0);
  EXPECT_NE(ParseLocalNumber("0x10", &v), 0);
  EXPECT_EQ(ParseLocalNumber("1e999", &v), -1);
}

}  // namespace
