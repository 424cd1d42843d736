#include "translate/records/curve_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"

using namespace PWIO;
using namespace pwtest::samples;

namespace {

using Bytes = std::vector<uint8_t>;

// Filled records keep to the Mac form entries' 16 bits and hold numbers in their cell values.
void TameCurveParam(CurveParamRecord& r) {
  for (FormEntryValuesRecord& range : r.ranges) {
    range.entry.entry.startRow = 1;
    range.entry.entry.startCol = 2;
    range.entry.entry.length = 3;
  }
  r.value5.kind = 0;
  r.value6.kind = 0;
}

std::vector<SizedRecord> AllRecords() {
  return {
      Sized<CandleOptionsClass>("CandleOptionsClass", 4, 4, 4, 4),
      Sized<OgiveOptionsClass>("OgiveOptionsClass", 4, 4, 4, 4),
      Sized<ParetoOptionsClass>("ParetoOptionsClass", 4, 4, 4, 4),
      Sized<PolarOptionsClass>("PolarOptionsClass", 24, 24, 24, 14),
      Sized<PieOptionsClass>("PieOptionsClass", 32, 32, 32, 24),
      Sized<SpiderOptionsClass>("SpiderOptionsClass", 32, 32, 32, 20),
      Sized<HistogramOptionsClass>("HistogramOptionsClass", 24, 24, 24, 22),
      Sized<MultiPieOptionsClass>("MultiPieOptionsClass", 28, 28, 28, 26),
      Sized<CurveInfoClass>("CurveInfoClass", 20, 20, 20, 18),
      Sized<BinInfoRecClass>("BinInfoRecClass", 56, 56, 56, 36),
      Sized<BubbleOptionsClass>("BubbleOptionsClass", 64, 64, 64, 64),
      Sized<QCLimitClass>("QCLimitClass", 40, 40, 40, 24),
      Sized<QCOptionsClass>("QCOptionsClass", 208, 208, 208, 128),
      Sized<QCLabelsClass>("QCLabelsClass", 108, 108, 108, 100),
      Sized<ErrorBarInfoClass>("ErrorBarInfoClass", 104, 104, 104, 66),
      Sized<ErrorBarInfo2Class>("ErrorBarInfo2Class", 328, 328, 328, 206),
      Sized<CurveDefineOptionsClass>("CurveDefineOptionsClass", 24, 24, 24, 16),
      Sized<DataClass>("DataClass", 96, 96, 96, 60),
      Sized<RealPairClass>("RealPairClass", 32, 32, 32, 20),
      Sized<GeneralAxesClass>("GeneralAxesClass", 1584, 1584, 1584, 1192),
      Sized<CurveParamClass>("CurveParamClass", 4080, 3568, 3568, 2810, &TameCurveParam),
  };
}

TEST(CurveRecords, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST(CurveRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

TEST(CurveRecords, EachStreamTakesItsLayout) {
  Bytes text(64);
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t(0x80 + i);
  const Bytes macRect1 = HexBytes("00 00 00 11 00 00 00 12 00 00 00 13 00 00 00 14");
  const Bytes pcRect1 = HexBytes("11 00 00 00 12 00 00 00 13 00 00 00 14 00 00 00");
  const Bytes macRect2 = HexBytes("00 00 00 21 00 00 00 22 00 00 00 23 00 00 00 24");
  const Bytes pcRect2 = HexBytes("21 00 00 00 22 00 00 00 23 00 00 00 24 00 00 00");
  const Bytes macPoints = HexBytes("00 00 00 31 00 00 00 32 00 00 00 33 00 00 00 34");
  const Bytes pcPoints = HexBytes("31 00 00 00 32 00 00 00 33 00 00 00 34 00 00 00");
  // kind, three reals, value4 -2, three reals, value8; value9 only in the PC layout.
  const Bytes macBar = Concat({HexBytes("00 01"), Repeat(kOneMac, 3), HexBytes("FF FE"),
                               Repeat(kOneMac, 3), HexBytes("00 08")});
  auto pcBar = [&](const Bytes& one) {
    return Concat({HexBytes("01 00"), kSixInside, one, kSixInside, one, kSixInside, one,
                   HexBytes("FB FB FE FF FF FF"), one, kSixInside, one, kSixInside, one,
                   HexBytes("08 00 00 BB BB BB")});
  };
  const Trip trips[] = {
      {"BubbleOptionsClass", ByClass<BubbleOptionsClass>(),
       Concat({HexBytes("00 00 00 01"), macRect1, HexBytes("00 02 00 00 00 04 00 00 00 05"),
               macRect2, HexBytes("00 03"), macPoints}),
       Concat({HexBytes("01 00 00 00 02 00 03 00"), pcRect1, HexBytes("04 00 00 00 05 00 00 00"),
               pcRect2, pcPoints}),
       {}},
      {"ErrorBarInfoClass", ByClass<ErrorBarInfoClass>(), macBar, pcBar(kOneCommon),
       pcBar(kOneMemory)},
      // Six reals and, in the PC layout, CC CC CC CC.
      {"DataClass", ByClass<DataClass>(), Repeat(kOneMac, 6),
       Concat({Repeat(Concat({kOneCommon, kSixInside}), 5), kOneCommon,
               HexBytes("FB FB CC CC CC CC")}),
       Concat({Repeat(Concat({kOneMemory, kSixInside}), 5), kOneMemory,
               HexBytes("FB FB CC CC CC CC")})},
      // The 64 text bytes move unconverted.
      {"QCLabelsClass", ByClass<QCLabelsClass>(),
       Concat({kMacStyle, HexBytes("00 07 00 00 00 08 00 00 00 09"), text}),
       Concat({kPCStyle, HexBytes("07 00 BB BB 08 00 00 00 09 00 00 00"), text}), {}},
      {"CurveDefineOptionsClass", ByClass<CurveDefineOptionsClass>(),
       Concat({HexBytes("00 01 00 02 80 00"), kOneMac}),
       Concat({HexBytes("01 00 02 00 00 80 FF FF"), kOneCommon, HexBytes("BB BB BB BB BB BB")}),
       Concat({HexBytes("01 00 02 00 00 80 FF FF"), kOneMemory, HexBytes("BB BB BB BB BB BB")})},
  };
  for (const Trip& t : trips) pwtest::ExpectTrip(t);
}

TEST(CurveRecords, WidthChangingValuesTruncateOnlyIntoTheMacLayout) {
  struct Case {
    int32_t value32;
    Bytes mac;  // value3 of CurveDefineOptionsClass as the Mac layout writes it
  };
  const Case cases[] = {{-2, HexBytes("FF FE")}, {32767, HexBytes("7F FF")},
                        {0x12345, HexBytes("23 45")}, {-32769, HexBytes("7F FF")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value32);
    pwtest::VectorStream common(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
    CurveDefineOptionsRecord r{};
    r.value3.value32 = c.value32;
    r.value3.value16 = int16_t(uint16_t(uint32_t(c.value32)));
    CurveDefineOptionsClass::Write(common, r);
    const auto mac = pwtest::Translate(common.Content(), pwtest::kCommonFile, pwtest::kMacFile,
                                       ByClass<CurveDefineOptionsClass>());
    ASSERT_EQ(mac.code, 0);
    EXPECT_EQ(Bytes(mac.bytes.begin() + 4, mac.bytes.begin() + 6), c.mac);
    // Back to a common file the sign-extended 16 bits.
    const auto back = pwtest::Translate(mac.bytes, pwtest::kMacFile, pwtest::kCommonFile,
                                        ByClass<CurveDefineOptionsClass>());
    pwtest::VectorStream read(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, back.bytes);
    CurveDefineOptionsRecord out{};
    CurveDefineOptionsClass::Read(read, out);
    EXPECT_EQ(out.value3.value32, int16_t(uint16_t(uint32_t(c.value32))));
  }
}

TEST(CurveRecords, CurveParamHandleWordsNeverTravel) {
  CurveParamRecord r{};
  TameCurveParam(r);
  r.value5.kind = 0x80;  // a text value
  std::strcpy(r.value5.text.utf8, "a");
  for (const pwtest::Image* image : {&pwtest::kMemoryImage, &pwtest::kCommonFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(image->name);
    pwtest::VectorStream s(image->Params(1), image->info);
    CurveParamRecord withHandles = r;
    withHandles.handle1 = 0x12345678;
    withHandles.handle2 = 0x9ABCDEF0;
    CurveParamClass::Write(s, withHandles);
    pwtest::VectorStream plain(image->Params(1), image->info);
    CurveParamClass::Write(plain, r);
    EXPECT_EQ(pwtest::DiffBytes(s.Content(), plain.Content()), "");
    // Read back, the words are none whatever was stored.
    Bytes stored = s.Content();
    const int32_t handle1At = image->info.IsMFile() ? 26 : 32;
    std::fill(stored.begin() + handle1At, stored.begin() + handle1At + 4, 0x77);
    pwtest::VectorStream in(image->Params(0), image->info, stored);
    CurveParamRecord back{};
    back.handle1 = back.handle2 = 5;
    CurveParamClass::Read(in, back);
    EXPECT_EQ(back.handle1, 0u);
    EXPECT_EQ(back.handle2, 0u);
  }
}

}  // namespace
