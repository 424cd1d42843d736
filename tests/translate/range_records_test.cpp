// Cell ranges between the Mac-side 16-bit form and the PC-side 32-bit form.
#include <gtest/gtest.h>

#include <vector>

#include "tests/translate/record_harness.h"
#include "translate/records/range_records.h"

namespace {

using pwtest::Image;
using Bytes = std::vector<uint8_t>;

// One context serves the calls made in these tests. ByClass takes its address, which stays good
// however long a returned call is kept.
PWIO::TranslationContext gContext;

// Builds a fresh C on each run, so nothing one translation leaves in the object reaches the next.
// CutAtEveryLength relies on this: it runs the same call again for each shortened input.
template <class C>
pwtest::TranslateCall ByClass() {
  return [](PWIO::PWStream& s, PWIO::PWStream& d) { C().Translate(s, d, &gContext); };
}

// Two 16-bit values, then four 16-bit bounds, high byte first: 12 bytes. In kMemoryRange the two
// values keep their width, a 4-byte value follows them and the bounds take 32 bits: 4 + 4 + 16 =
// 24 bytes.
const Bytes kMacRange = {0, 1, 0, 2, 0, 1, 0, 2, 0, 30, 0, 4};
const Bytes kMemoryRange = {1, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 30, 0, 0, 0, 4, 0, 0, 0};

TEST(RangeRecords, MacRangeBecomesThirtyTwoBit) {
  auto m = pwtest::Translate(kMacRange, pwtest::kMacFile, pwtest::kMemoryImage,
                             ByClass<PWIO::RangeClass>());
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, kMemoryRange), "");
  EXPECT_EQ(m.consumed, int32_t(kMacRange.size()));
  // And back: the low 16 bits of each bound, the value dropped.
  m = pwtest::Translate(kMemoryRange, pwtest::kMemoryImage, pwtest::kMacFile,
                        ByClass<PWIO::RangeClass>());
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, kMacRange), "");
  // A negative Mac bound is sign-extended.
  Bytes negative = kMacRange;
  // Bytes 8 and 9 are the third bound, and FF FE is -2. In the common file that bound starts at 4
  // + 4 + 2 x 4 = 16, hence the four bytes compared below.
  negative[8] = 0xFF;
  negative[9] = 0xFE;
  m = pwtest::Translate(negative, pwtest::kMacFile, pwtest::kCommonFile,
                        ByClass<PWIO::RangeClass>());
  EXPECT_EQ((Bytes(m.bytes.begin() + 16, m.bytes.begin() + 20)), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST(RangeRecords, ListsAndHeads) {
  struct Case {
    const char* what;
    // The same call serves both directions; the streams it is given decide what is converted.
    pwtest::TranslateCall call;
    Bytes mac;
    Bytes memory;
  } cases[] = {
      {"empty list", ByClass<PWIO::RangeListClass>(), {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"list of one", ByClass<PWIO::RangeListClass>(),
       {0, 1, 0, 1, 0, 2, 0, 1, 0, 2, 0, 30, 0, 4},
       {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 30, 0, 0, 0, 4, 0,
        0, 0}},
      {"head", ByClass<PWIO::RangeHeadClass>(), {0, 7, 0x80, 0}, {7, 0, 0, 0x80, 0, 0, 0, 0}},
      {"extended head of two", ByClass<PWIO::XRangeHeadClass>(),
       {0, 7, 0, 1, 0, 3, 0, 4, 0, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8},
       {7, 0, 1, 0, 0, 0, 0, 0, 3, 0, 4, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0,
        0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = pwtest::Translate(c.mac, pwtest::kMacFile, pwtest::kMemoryImage, c.call);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, c.memory), "");
    EXPECT_EQ(m.consumed, int32_t(c.mac.size()));
    m = pwtest::Translate(c.memory, pwtest::kMemoryImage, pwtest::kMacFile, c.call);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(pwtest::DiffBytes(m.bytes, c.mac), "");
    EXPECT_EQ(m.consumed, int32_t(c.memory.size()));
    EXPECT_EQ(pwtest::CutAtEveryLength(c.mac, pwtest::kMacFile, pwtest::kMemoryImage, c.call),
              std::vector<size_t>{});
    // The memory bytes are cut as a common file, which shares the memory image's byte order and
    // packing.
    EXPECT_EQ(
        pwtest::CutAtEveryLength(c.memory, pwtest::kCommonFile, pwtest::kMacFile, c.call),
        std::vector<size_t>{});
  }
  // The two 16-bit fields make 4 bytes. The 32-bit form adds a 4-byte slot, zero in the "head"
  // case above.
  EXPECT_EQ(PWIO::RangeHeadClass::MeasureRecordSize(pwtest::kMacFile.Params(0),
                                                    pwtest::kMacFile.info),
            4);
  EXPECT_EQ(PWIO::RangeHeadClass::MeasureRecordSize(pwtest::kCommonFile.Params(0),
                                                    pwtest::kCommonFile.info),
            8);
}

}  // namespace
