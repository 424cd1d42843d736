/*
 * Checks that the chart element records keep their fields when moved between a Mac file, the
 * common file and memory. The shared samples kMacElement and kPCElement start nearly every record
 * here, and a case appends the fields that its class adds. ExpectMoves runs one pair of byte
 * images through the directions in turn, feeding the result of one step into a later one. The
 * other tests read the fields one by one, convert extended reals, and measure and write a record
 * for a stream of no known image. Filler bytes such as CC, BB and FB are compared too, so a change
 * of padding fails like a change of data.
 */
#include "translate/records/graphic_element.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using namespace pwtest::samples;

namespace {

using Bytes = std::vector<uint8_t>;

// Mac file to common file and to memory, and back from memory to both.
void ExpectMoves(const Bytes& mac, const Bytes& pc, const pwtest::TranslateCall& call) {
  // An ASSERT in this helper returns from the helper alone, so a caller that loops over cases
  // still runs the later ones.
  const auto toCommon = pwtest::Translate(mac, pwtest::kMacFile, pwtest::kCommonFile, call);
  ASSERT_EQ(toCommon.code, 0);
  EXPECT_EQ(toCommon.consumed, int32_t(mac.size()));
  EXPECT_EQ(pwtest::DiffBytes(toCommon.bytes, pc), "");
  // The same pc bytes are expected in memory as in the common file. A record whose memory form
  // differs, such as one with extended reals, can't use this helper.
  const auto toMemory =
      pwtest::TranslateStored(pc, pwtest::kCommonFile, pwtest::kMemoryImage, call);
  ASSERT_EQ(toMemory.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toMemory.bytes, pc), "");
  const auto trip = pwtest::RoundTrip(toMemory.bytes, pwtest::kCommonFile, call);
  EXPECT_EQ(pwtest::DiffBytes(trip.back.bytes, pc), "");
  // Starts from pc instead of toMemory.bytes; the check above has shown the two to be equal.
  const auto toMac = pwtest::Translate(pc, pwtest::kMemoryImage, pwtest::kMacFile, call);
  ASSERT_EQ(toMac.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toMac.bytes, mac), "");
}

TEST(GraphicElement, EachStreamTakesItsLayout) {
  struct Case {
    const char* name;
    pwtest::TranslateCall call;
    Bytes mac;
    Bytes pc;
  };
  // The mac bytes are packed and the pc bytes carry the filler. In PieTopFaceClass the 16-bit 12
  // 34 becomes 34 12, BB BB brings the next 32-bit field to a multiple of 4, and 00 00 01 00
  // becomes 00 01 00 00.
  const Case cases[] = {
      {"GraphicElementClass", ByClass<GraphicElementClass>(), kMacElement, kPCElement},
      {"ElementExtraClass", ByClass<ElementExtraClass>(), HexBytes("E1 E2 E3 FD 03 E6"),
       HexBytes("E1 E2 E3 FD 03 E6 CC CC")},
      {"AreaClass", ByClass<AreaClass>(), Concat({kMacElement, HexBytes("12 34")}),
       Concat({kPCElement, HexBytes("34 12")})},
      // The same fields; only the increasing candle closes on 4 in the PC layout.
      {"CandleDecClass", ByClass<CandleDecClass>(), Concat({kMacElement, HexBytes("12 34")}),
       Concat({kPCElement, HexBytes("34 12")})},
      {"CandleIncClass", ByClass<CandleIncClass>(), Concat({kMacElement, HexBytes("12 34")}),
       Concat({kPCElement, HexBytes("34 12 BB BB")})},
      {"BubbleClass", ByClass<BubbleClass>(), kMacElement, kPCElement},
      {"PieTopFaceClass", ByClass<PieTopFaceClass>(),
       Concat({kMacElement, HexBytes("12 34 00 00 01 00 FF FF FF FF")}),
       Concat({kPCElement, HexBytes("34 12 BB BB 00 01 00 00 FF FF FF FF")})},
      {"GridTickClass", ByClass<GridTickClass>(),
       Concat({kMacElement, HexBytes("00 01 02 03 04 05")}),
       Concat({kPCElement, HexBytes("03 02 01 00 05 04 CC CC")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectMoves(c.mac, c.pc, c.call);
  }
}

// The samples hold values that show a wrong read: 256 changes when its bytes are swapped, 16 and
// 32 tell v from h, and -3 comes from the byte FD only if it is read as signed.
TEST(GraphicElement, FieldsReadFromEitherLayout) {
  for (const pwtest::Image* image : {&pwtest::kMacFile, &pwtest::kCommonFile}) {
    SCOPED_TRACE(image->name);
    pwtest::VectorStream s(image->Params(0), image->info,
                           image->info.IsMFile() ? kMacElement : kPCElement);
    GraphicElementRecord r;
    ReadGraphicElement(s, r);
    EXPECT_EQ(r.attribute1, 1);
    EXPECT_EQ(r.value7, 256);
    EXPECT_EQ(r.attribute10, 0x0A);
    EXPECT_EQ(r.attribute11, 0x0B);
    EXPECT_EQ(r.attribute15, 0x0F);
    EXPECT_EQ(r.size.v, 16);
    EXPECT_EQ(r.size.h, 32);
    EXPECT_EQ(r.extra.offset1, -3);
    EXPECT_EQ(r.extra.extra6, 0xE6);
  }
}

// An extended real takes 10 bytes in the Mac file and a 16-byte slot elsewhere. For 2.5 the
// exponent word is 40 00 and the mantissa starts with A0, that is 1.25 times 2.
TEST(GraphicElement, ByValueFormatLimitsConvertAsExtendedReals) {
  // limits 1.0 and 2.5
  const Bytes mac =
      Concat({kMacElement, HexBytes("00 00 00 07 FF F9"),
              HexBytes("3F FF 80 00 00 00 00 00 00 00 40 00 A0 00 00 00 00 00 00 00")});
  const Bytes common = Concat(
      {kPCElement, HexBytes("07 00 00 00 F9 FF FB FB"),
       HexBytes("00 00 00 00 00 00 00 80 FF 3F FB FB FB FB FB FB 00 00 00 00 00 00 00 A0 00 40 "
                "BB BB BB BB BB BB")});
  // In memory the first 8 bytes of a slot become a 64-bit double, 00 00 00 00 00 00 04 40 for 2.5.
  // The 00 40 after it is the exponent word of the file form, left in place with the filler.
  const Bytes memory = Concat(
      {kPCElement, HexBytes("07 00 00 00 F9 FF FB FB"),
       HexBytes("00 00 00 00 00 00 F0 3F FF 3F FB FB FB FB FB FB 00 00 00 00 00 00 04 40 00 40 "
                "BB BB BB BB BB BB")});
  const auto call = ByClass<byValueFormatClass>();
  const auto toCommon = pwtest::Translate(mac, pwtest::kMacFile, pwtest::kCommonFile, call);
  ASSERT_EQ(toCommon.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toCommon.bytes, common), "");
  const auto toMemory = pwtest::Translate(common, pwtest::kCommonFile, pwtest::kMemoryImage, call);
  ASSERT_EQ(toMemory.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(toMemory.bytes, memory), "");
  const auto trip = pwtest::RoundTrip(memory, pwtest::kCommonFile, call);
  EXPECT_EQ(pwtest::DiffBytes(trip.toFile.bytes, common), "");
  EXPECT_EQ(pwtest::DiffBytes(trip.back.bytes, memory), "");
  const auto toMac = pwtest::Translate(memory, pwtest::kMemoryImage, pwtest::kMacFile, call);
  EXPECT_EQ(pwtest::DiffBytes(toMac.bytes, mac), "");
}

TEST(GraphicElement, AStreamOfNoKnownImageTakesTheMacLayout) {
  // Mac order and alignment, but the shadow keeps its filler: only a Mac file drops it.
  const TranslationParams packed(1, 1, TranslationParams::kPack8, 1);
  const VPRInfo none;
  EXPECT_TRUE(IsMacLayout(none));
  EXPECT_EQ(GraphicElementClass::MeasureRecordSize(packed, none), 28);
  // The element takes 28 and the tick's own fields 4 + 2, which makes 34; the record closes on 4,
  // hence 36.
  EXPECT_EQ(GridTickClass::MeasureRecordSize(packed, none), 36);
  pwtest::VectorStream s(packed, none);
  GraphicElementRecord r;
  // Two single-byte fields on either side of the filler: 0A lands at offset 14, CC CC at 22 and 0C
  // at 24.
  r.attribute10 = 0x0A;
  r.attribute12 = 0x0C;
  WriteGraphicElement(s, r);
  EXPECT_EQ(pwtest::DiffBytes(s.Content(), HexBytes("00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                                    "0A 00 00 00 00 00 00 00 CC CC 0C 00 00 00")),
            "");
}

}  // namespace
