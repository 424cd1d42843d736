// Compiled formulas between byte orders: every token kind, the end marks, the sized field and
// the malformed lists.
#include <gtest/gtest.h>

#include <vector>

#include "core/status.h"
#include "tests/translate/record_harness.h"
#include "translate/records/chart_record_dispatch.h"
#include "translate/records/formula_tokens.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;

PWIO::TranslationContext gContext;

pwtest::Moved Formula(const Bytes& in, const Image& from, const Image& to) {
  return pwtest::Translate(in, from, to, [](PWIO::PWStream& s, PWIO::PWStream& d) {
    PWIO::FormulaTokensClass().Translate(s, d, &gContext);
  });
}

pwtest::Moved Sized(const Bytes& in, int32_t length, const Image& from, const Image& to) {
  return pwtest::Translate(in, from, to, [length](PWIO::PWStream& s, PWIO::PWStream& d) {
    PWIO::FormulaTokensClass().TranslateSized(s, d, length, &gContext);
  });
}

// Every kind once, big-endian: head words K then N.
// Every kind once, big-endian: head words K then N. A little-endian formula whose first head
// has a count of 0 reads as empty, so the first token has a count.
const Bytes kBigEndianFormula = {
    0x04, 0x03, 0xAA, 0xBB, 0xCC,                    // three raw bytes
    0x01, 0x00, 0xFF, 0xFE,                          // value -2
    0x81, 0x09,                                      // a flag kind: no payload
    0x07, 0x00, 0x00, 0x04, 0x01, 0x02, 0x03, 0x04,  // size 4, one i32
    0x05, 0x03, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78,  // size 4, two u16
    0x05, 0x02, 0x00, 0x02, 0x9A, 0xBC,              // size 2, one u16
    0x0E, 0x00, 0x00, 0x05, 0x11, 0x22, 0x33, 0x44, 0x55,  // size 5: a u16 and three bytes
    0x10, 0x00, 0x00, 0x04, 0x00, 0x00, 0x01, 0x00,  // size 4, one i32
    0x09, 0x00, 0x00, 0x00,                          // another kind with size 0
    0x06, 0x41, 0x42, 0x43,                          // an inline string "ABC", up to the end
    0x00, 0x00,                                      // end
};
const Bytes kLittleEndianFormula = {
    0x03, 0x04, 0xAA, 0xBB, 0xCC,
    0x00, 0x01, 0xFE, 0xFF,
    0x09, 0x81,
    0x00, 0x07, 0x04, 0x00, 0x04, 0x03, 0x02, 0x01,
    0x03, 0x05, 0x04, 0x00, 0x34, 0x12, 0x78, 0x56,
    0x02, 0x05, 0x02, 0x00, 0xBC, 0x9A,
    0x00, 0x0E, 0x05, 0x00, 0x22, 0x11, 0x33, 0x44, 0x55,
    0x00, 0x10, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x09, 0x00, 0x00,
    0x41, 0x06, 0x42, 0x43,
    0x00, 0x00,
};

TEST(FormulaTokens, EveryKindChangesByteOrderBothWays) {
  auto m = Formula(kBigEndianFormula, pwtest::kMacFile, pwtest::kCommonFile);
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, int32_t(kBigEndianFormula.size()));
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, kLittleEndianFormula), "");
  m = Formula(kLittleEndianFormula, pwtest::kCommonFile, pwtest::kMacFile);
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, kBigEndianFormula), "");
  // Only the tokens are read: what follows the end is left.
  Bytes more = kBigEndianFormula;
  more.insert(more.end(), {0x55, 0x66});
  EXPECT_EQ(Formula(more, pwtest::kMacFile, pwtest::kCommonFile).consumed,
            int32_t(kBigEndianFormula.size()));
}

TEST(FormulaTokens, EndMarks) {
  struct Case {
    Bytes in;
    const Image* from;
    const Image* to;
    Bytes out;
    int32_t consumed;
  } cases[] = {
      {{0x00, 0x77}, &pwtest::kMacFile, &pwtest::kCommonFile, {0x00}, 1},      // empty
      {{0x80, 0x77}, &pwtest::kCommonFile, &pwtest::kMacFile, {0x80}, 1},      // empty, high bit
      {{0x01, 0x00, 0x00, 0x05, 0x00, 0x33}, &pwtest::kMacFile, &pwtest::kMacFile,
       {0x01, 0x00, 0x00, 0x05, 0x00}, 5},                                     // one-byte end
      {{0x01, 0x00, 0x00, 0x05, 0x00, 0x33}, &pwtest::kMacFile, &pwtest::kCommonFile,
       {0x00, 0x01, 0x05, 0x00, 0x00}, 5},
  };
  for (const Case& c : cases) {
    const auto m = Formula(c.in, *c.from, *c.to);
    EXPECT_EQ(m.code, 0);
    EXPECT_EQ(m.bytes, c.out);
    EXPECT_EQ(m.consumed, c.consumed);
  }
}

TEST(FormulaTokens, MalformedListsRaise31109) {
  const Bytes cases[] = {
      {0x07, 0x00, 0xFF, 0xFF, 0, 0},              // negative size
      {0x07, 0x00, 0x00, 0x06, 1, 2, 3, 4, 0, 0},  // size larger than the payload
      {0x07, 0x00, 0x00, 0x02, 1, 2, 3, 4, 0, 0},  // size smaller than the payload
      {0x09, 0x00, 0x00, 0x02, 1, 2, 0, 0},        // an unknown kind with a payload
      {0x05, 0x01, 0x00, 0x04, 1, 2, 3, 4, 0, 0},  // an ext80 needs 10
  };
  for (const Bytes& in : cases)
    EXPECT_EQ(Formula(in, pwtest::kMacFile, pwtest::kCommonFile).code,
              kStatusIOTokenOverrun);
}

TEST(FormulaTokens, SizedFields) {
  // A 6-byte formula in a 10-byte field: the last 4 bytes raw.
  const Bytes field = {0x01, 0x00, 0x12, 0x34, 0x00, 0x00, 0xA1, 0xA2, 0xA3, 0xA4};
  auto m = Sized(field, 10, pwtest::kMacFile, pwtest::kCommonFile);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.bytes, (Bytes{0x00, 0x01, 0x34, 0x12, 0x00, 0x00, 0xA1, 0xA2, 0xA3, 0xA4}));
  EXPECT_EQ(m.consumed, 10);
  // A negative size is absorbed: the token's head and the field's rest are copied.
  const Bytes bad = {0x07, 0x00, 0xFF, 0xFF, 0xB1, 0xB2, 0xB3, 0xB4};
  m = Sized(bad, 8, pwtest::kMacFile, pwtest::kCommonFile);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, 8);
  EXPECT_EQ(m.bytes, (Bytes{0x00, 0x07, 0xB1, 0xB2, 0xB3, 0xB4}));
  // A formula longer than its field.
  EXPECT_EQ(Sized(field, 4, pwtest::kMacFile, pwtest::kCommonFile).code, kStatusIOTokenOverrun);
  // Through the dispatch, 212 is the sized form and 206 the plain one.
  m = pwtest::Translate(field, pwtest::kMacFile, pwtest::kCommonFile,
                        [](PWIO::PWStream& s, PWIO::PWStream& d) {
                          PWIO::TranslateChartRecord(212, 10, s, d, &gContext);
                        });
  EXPECT_EQ(m.consumed, 10);
  m = pwtest::Translate(field, pwtest::kMacFile, pwtest::kCommonFile,
                        [](PWIO::PWStream& s, PWIO::PWStream& d) {
                          PWIO::TranslateChartRecord(206, 10, s, d, &gContext);
                        });
  EXPECT_EQ(m.consumed, 6);
}

TEST(FormulaTokens, CutAtEveryLength) {
  const auto plain = [](PWIO::PWStream& s, PWIO::PWStream& d) {
    PWIO::FormulaTokensClass().Translate(s, d, &gContext);
  };
  EXPECT_EQ(pwtest::CutAtEveryLength(kBigEndianFormula, pwtest::kMacFile, pwtest::kCommonFile,
                                     plain),
            std::vector<size_t>{});
  const int32_t n = int32_t(kBigEndianFormula.size());
  const auto sized = [n](PWIO::PWStream& s, PWIO::PWStream& d) {
    PWIO::FormulaTokensClass().TranslateSized(s, d, n, &gContext);
  };
  EXPECT_EQ(pwtest::CutAtEveryLength(kBigEndianFormula, pwtest::kMacFile, pwtest::kCommonFile,
                                     sized),
            std::vector<size_t>{});
}

}  // namespace
