/*
 * Checks records whose length depends on a count or on dimensions stored inside them. Each test
 * builds source bytes, runs them through a translate call between two images and looks at the
 * status code, the bytes written and how much of the source was consumed. Counts of zero, negative
 * counts and counts far larger than the data are tried along with ordinary ones. MacImage supplies
 * the image records for two of the tests, and CutAtEveryLength repeats a translation over
 * shortened input.
 */
#include "translate/records/variable_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using namespace pwtest::samples;

namespace {

using Bytes = std::vector<uint8_t>;

TEST(VariableRecords, EachStreamTakesItsLayout) {
  // Three points of two 4-byte values each, the last one being -6, in both byte orders. The
  // polygon rows below share them, so the same 24 bytes are tried alone and nested in a list.
  const Bytes macPoints =
      HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 FF FF FF FA");
  const Bytes pcPoints =
      HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 FA FF FF FF");
  // In the PC layout the 2-byte point count and its 6 filler bytes put the first point at offset
  // 8, and an empty polygon still takes those 8 bytes. A count of -1 in MultiPolyClass or
  // MultiChartRectsClass is copied as it stands and nothing follows it.
  const Trip trips[] = {
      // The PC layout carries two fillers after the count.
      {"PolyPointsClass of none", ByClass<PolyPointsClass>(), HexBytes("00 00"),
       HexBytes("00 00 CC CC CC CC CC CC"), {}},
      {"PolyPointsClass of three", ByClass<PolyPointsClass>(),
       Concat({HexBytes("00 03"), macPoints}),
       Concat({HexBytes("03 00 CC CC CC CC CC CC"), pcPoints}), {}},
      {"MultiPolyClass of 3 points and 0 points", ByClass<MultiPolyClass>(),
       Concat({HexBytes("00 00 00 07 00 00 00 02 00 03"), macPoints, HexBytes("00 00")}),
       Concat({HexBytes("07 00 00 00 02 00 00 00 03 00 CC CC CC CC CC CC"), pcPoints,
               HexBytes("00 00 CC CC CC CC CC CC")}),
       {}},
      {"MultiPolyClass of a negative count", ByClass<MultiPolyClass>(),
       HexBytes("00 00 00 07 FF FF FF FF"), HexBytes("07 00 00 00 FF FF FF FF"), {}},
      {"ChartScriptClass", ByClass<ChartScriptClass>(),
       HexBytes("00 00 00 01 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 80 00 00 0E"),
       HexBytes("01 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 0E 00 00 80"), {}},
      {"MultiChartRectsClass", ByClass<MultiChartRectsClass>(),
       HexBytes("00 01 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D"),
       HexBytes("01 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00"), {}},
      {"MultiChartRectsClass of a negative count", ByClass<MultiChartRectsClass>(),
       HexBytes("FF FF"), HexBytes("FF FF"), {}},
      {"LevelInfoTypeClass", ByClass<LevelInfoTypeClass>(), HexBytes("12 34"), HexBytes("34 12"),
       {}},
  };
  for (const Trip& t : trips) {
    pwtest::ExpectTrip(t);
    SCOPED_TRACE(t.name);
    // The result has to be an empty list for the case to pass. The two calls cover different
    // sources: Mac bytes on the way to a common file here, common bytes on the way to a memory
    // image next.
    EXPECT_EQ(pwtest::CutAtEveryLength(t.mac, pwtest::kMacFile, pwtest::kCommonFile, t.call),
              std::vector<size_t>{});
    EXPECT_EQ(pwtest::CutAtEveryLength(t.common, pwtest::kCommonFile, pwtest::kMemoryImage, t.call),
              std::vector<size_t>{});
  }
}

// Builds a Mac image record by writing the head through its own layout and then appending the
// pixels untouched. The pixels need not agree with the bounds and row bytes, which lets a test
// claim more rows than it supplies. Fields not set here stay zero, so a round trip can be compared
// byte for byte.
Bytes MacImage(int16_t top, int16_t bottom, int16_t rowBytes, const Bytes& pixels) {
  ImageHeadRecord head{};
  head.bounds = {top, 1, bottom, 9};
  head.rowBytes = rowBytes;
  head.value5 = 5;
  head.table[19] = 20;
  pwtest::VectorStream s(pwtest::kMacFile.Params(1), pwtest::kMacFile.info);
  ImageClass::HeadLayout().Write(s, &head);
  return Concat({s.Content(), pixels});
}

TEST(VariableRecords, ImageCopiesItsRowsAndNothingMore) {
  struct Case {
    const char* name;
    int16_t top, bottom, rowBytes;
    Bytes pixels;
  };
  // The pixel length is (bottom - top) * rowBytes: 6 - 4 = 2 rows of 3 bytes give 6. A row count
  // of -2 or 0, or row bytes of -3, must give no pixels and still succeed.
  const Case cases[] = {
      {"two rows of three bytes", 4, 6, 3, HexBytes("01 02 03 FD FE FF")},
      {"bottom below top", 6, 4, 3, {}},
      {"no rows", 4, 4, 3, {}},
      {"negative row bytes", 4, 6, -3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes mac = MacImage(c.top, c.bottom, c.rowBytes, c.pixels);
    ASSERT_EQ(mac.size(), 128 + c.pixels.size());
    const auto m = pwtest::Translate(mac, pwtest::kMacFile, pwtest::kCommonFile, ByClass<ImageClass>());
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, int32_t(mac.size()));
    // The head grows from 128 bytes in the Mac file to 136 in the common file. The pixels after it
    // are plain bytes and keep their order, whereas the head's numbers are reversed.
    ASSERT_EQ(m.bytes.size(), 136 + c.pixels.size());
    EXPECT_EQ(Bytes(m.bytes.begin() + 136, m.bytes.end()), c.pixels);
    // Back from the common file, the same image.
    const auto back =
        pwtest::Translate(m.bytes, pwtest::kCommonFile, pwtest::kMacFile, ByClass<ImageClass>());
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(pwtest::DiffBytes(back.bytes, mac), "");
    EXPECT_EQ(pwtest::CutAtEveryLength(mac, pwtest::kMacFile, pwtest::kCommonFile,
                                       ByClass<ImageClass>()),
              std::vector<size_t>{});
  }
}

TEST(VariableRecords, ClaimsBeyondTheStoredBytesEndWhenTheSourceRunsOut) {
  // 30000 rows of 30000 bytes in 200 bytes.
  Bytes image = MacImage(0, 30000, 30000, {});
  // The 128-byte head is followed by only 72 bytes of pixels, against a claim of 30000 * 30000 =
  // 900000000.
  image.resize(200, 0xAB);
  for (int pass = 0; pass < 2; ++pass) {
    const auto m = pass == 0 ? pwtest::Translate(image, pwtest::kMacFile, pwtest::kCommonFile,
                                                 ByClass<ImageClass>())
                             : pwtest::TranslateStored(image, pwtest::kMacFile,
                                                       pwtest::kMemoryImage, ByClass<ImageClass>(),
                                                       nullptr, true);
    EXPECT_TRUE(m.code == kStatusIORead || m.code == kStatusIOEndOfFile) << m.code;
    // The output has to stay near the size of what was really read; a buffer made to the claimed
    // size before reading would break this bound.
    EXPECT_LE(m.bytes.size(), 4096u);
  }
  // Polygons and scripts claiming more than they hold.
  struct Claim {
    Bytes in;
    pwtest::TranslateCall call;
  };
  // FF FF has to fail here, so PolyPointsClass takes it as 65535 points, unlike the count in
  // MultiPolyClass, where a negative value means no polygons. The second row claims 0x7FFFFFFF
  // polygons and ends inside the first, which announces one point and has no bytes for it.
  const Claim claims[] = {
      {HexBytes("FF FF 00 00 00 01"), ByClass<PolyPointsClass>()},
      {HexBytes("00 00 00 00 7F FF FF FF 00 01"), ByClass<MultiPolyClass>()},
      {HexBytes("7F FF FF FF 00 00 00 01"), ByClass<ChartScriptClass>()},
  };
  for (const Claim& c : claims) {
    const auto m = pwtest::Translate(c.in, pwtest::kMacFile, pwtest::kCommonFile, c.call);
    EXPECT_TRUE(m.code == kStatusIORead || m.code == kStatusIOEndOfFile) << m.code;
    EXPECT_LE(m.bytes.size(), 64u);
  }
}

TEST(VariableRecords, DefaultColorsTakeOnlyARecordThatHoldsItsValues) {
  struct Case {
    const char* name;
    Bytes mac;
    int32_t length;
    Bytes common;  // empty: refused
  };
  const Bytes three = HexBytes("00 03 00 01 00 02 FF FE");
  // A record needs 2 + 2 * count bytes, so a count of 3 needs 8. A length of 7 is refused, and a
  // length of 9 is taken although only 8 bytes are consumed. Zero and negative counts are refused
  // whatever the length.
  const Case cases[] = {
      {"count 0", HexBytes("00 00 00 01"), 4, {}},
      {"count 3 in 4 bytes", three, 4, {}},
      {"count 3 in 6 bytes", three, 6, {}},
      {"count 3 in 7 bytes", three, 7, {}},
      {"count 3 in 8 bytes", three, 8, HexBytes("03 00 01 00 02 00 FE FF")},
      {"count 3 in 9 bytes", three, 9, HexBytes("03 00 01 00 02 00 FE FF")},
      {"a negative count", HexBytes("FF FF 00 01"), 100, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DefaultPatternsClass and DefaultColorsClass have to give the same results, so each case runs
    // once with each.
    for (int patterns = 0; patterns < 2; ++patterns) {
      bool taken = false;
      // Translate's answer leaves the call through the captured flag. The flag is checked before
      // CutAtEveryLength below runs the same call again and overwrites it.
      const pwtest::TranslateCall call = [&](PWStream& s, PWStream& d) {
        if (patterns) {
          DefaultPatternsClass r;
          taken = r.Translate(s, d, c.length, nullptr);
        } else {
          DefaultColorsClass r;
          taken = r.Translate(s, d, c.length, nullptr);
        }
      };
      const auto m = pwtest::Translate(c.mac, pwtest::kMacFile, pwtest::kCommonFile, call);
      // A refusal is not an error: the code stays 0, and only the returned flag tells the caller
      // that nothing was taken.
      ASSERT_EQ(m.code, 0);
      EXPECT_EQ(taken, !c.common.empty());
      EXPECT_EQ(m.bytes, c.common);
      // A refused record leaves the source where it was.
      EXPECT_EQ(m.consumed, c.common.empty() ? 0 : 8);
      if (!c.common.empty()) {
        // Only taken cases get here, and they hold at least 8 source bytes; the refused rows with
        // 4 bytes would make this range run past their end.
        EXPECT_EQ(pwtest::CutAtEveryLength(Bytes(c.mac.begin(), c.mac.begin() + 8),
                                           pwtest::kMacFile, pwtest::kCommonFile, call),
                  std::vector<size_t>{});
      }
    }
  }
  // Without its length the record is left alone.
  const auto plain = pwtest::Translate(three, pwtest::kMacFile, pwtest::kCommonFile,
                                       ByClass<DefaultColorsClass>());
  EXPECT_EQ(plain.code, 0);
  EXPECT_EQ(plain.consumed, 0);
  EXPECT_TRUE(plain.bytes.empty());
}

}  // namespace
