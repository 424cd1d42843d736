/*
 * Checks the stored forms of a family of 3-D records in memory, common file, PC file and Mac file
 * images. AllRecords and TitleRecords supply rows for the shared size and cut checks, while
 * literal byte strings drive the trips between images. The title record has its own fixture and
 * table, because its text changes encoding and its size differs in all four images.
 */
#include "translate/records/records_3d.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"
#include "tests/translate/text_conversions.h"

using namespace PWIO;
using namespace pwtest::samples;

namespace {

// The first three sizes agree in every row; the Mac size is smaller where the other images hold
// padding. For tOptions3dRibbonClass the Mac form is 2 + 10 + 4 = 16 bytes, the others 2 + 2
// filler + 4 + 10 + 6 closing = 24.
std::vector<SizedRecord> AllRecords() {
  return {
      Sized<tOptions3dClass>("tOptions3dClass", 200, 200, 200, 144),
      Sized<tOptions3dColumnClass>("tOptions3dColumnClass", 48, 48, 48, 30),
      Sized<tOptions3dLineClass>("tOptions3dLineClass", 24, 24, 24, 12),
      Sized<tOptions3dRibbonClass>("tOptions3dRibbonClass", 24, 24, 24, 16),
      Sized<tOptions3dWireFrameClass>("tOptions3dWireFrameClass", 2, 2, 2, 2),
      Sized<tOptions3dSurfaceClass>("tOptions3dSurfaceClass", 2, 2, 2, 2),
      Sized<t3dGridClass>("t3dGridClass", 48, 48, 48, 42),
      Sized<t3dTickClass>("t3dTickClass", 40, 40, 40, 34),
      Sized<tTicks3dFormatClass>("tTicks3dFormatClass", 68, 68, 68, 60),
      Sized<t3dLabelClass>("t3dLabelClass", 52, 52, 52, 44),
      Sized<tLabels3dFormatClass>("tLabels3dFormatClass", 52, 52, 52, 44),
      Sized<tAxisReferenceClass>("tAxisReferenceClass", 48, 48, 48, 48),
      Sized<t3dDragStuffClass>("t3dDragStuffClass", 24, 24, 24, 20),
  };
}

TEST(Records3d, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST(Records3d, StoredBytesCutAnywhereFailAsACutRecord) { pwtest::ExpectCutsFail(AllRecords()); }

TEST(Records3d, EachStreamTakesItsLayout) {
  // Three triples of 1.0 in each image.
  const pwtest::Bytes macTriples = Repeat(kOneMac, 9);
  // Each 10-byte real is padded to 16, so a triple takes 48 bytes against 30 in the Mac form.
  const pwtest::Bytes commonTriple =
      Concat({kOneCommon, kSixInside, kOneCommon, kSixInside, kOneCommon, kSixClosing});
  const pwtest::Bytes memoryTriple =
      Concat({kOneMemory, kSixInside, kOneMemory, kSixInside, kOneMemory, kSixClosing});
  // Three shorts end at byte 6, and two filler bytes bring the first long to byte 8. The head is
  // 32 bytes long.
  const pwtest::Bytes pcHead = HexBytes(
      "01 00 02 00 03 00 FB FB 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00 "
      "10 00 00 00 20 00 00 00");
  // The last long is all ones and so reads the same in either byte order. Head, triples and tail
  // give 32 + 3 * 48 + 24 = 200 bytes, the size in AllRecords; the Mac form gives 30 + 90 + 24 =
  // 144.
  const pwtest::Bytes pcTail =
      HexBytes("05 00 00 00 06 00 00 00 07 00 00 00 08 00 00 00 09 00 00 00 FF FF FF FF");
  const Trip trips[] = {
      // value3 stands after the point in the Mac layout, third in the PC layout.
      {"tOptions3dClass", ByClass<tOptions3dClass>(),
       Concat({HexBytes("00 01 00 02 00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D "
                        "00 00 00 10 00 00 00 20 00 03"),
               macTriples,
               HexBytes("00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 08 00 00 00 09 FF FF FF FF")}),
       Concat({pcHead, Repeat(commonTriple, 3), pcTail}),
       Concat({pcHead, Repeat(memoryTriple, 3), pcTail})},
      // The PC layout: a 0xCCCC filler, then the long before the real.
      {"tOptions3dRibbonClass", ByClass<tOptions3dRibbonClass>(),
       Concat({HexBytes("00 01"), kOneMac, HexBytes("00 00 00 02")}),
       Concat({HexBytes("01 00 CC CC 02 00 00 00"), kOneCommon, HexBytes("BB BB BB BB BB BB")}),
       Concat({HexBytes("01 00 CC CC 02 00 00 00"), kOneMemory, HexBytes("BB BB BB BB BB BB")})},
      {"tOptions3dSurfaceClass", ByClass<tOptions3dSurfaceClass>(), HexBytes("12 34"),
       HexBytes("34 12"), {}},
      {"tOptions3dWireFrameClass", ByClass<tOptions3dWireFrameClass>(), HexBytes("FF FE"),
       HexBytes("FE FF"), {}},
      {"t3dDragStuffClass", ByClass<t3dDragStuffClass>(),
       Concat({HexBytes("00 00 00 01"), kOneMac, HexBytes("00 02 00 03 00 04")}),
       Concat({HexBytes("01 00 00 00 FB FB FB FB"), kOneCommon, HexBytes("02 00 03 00 04 00")}),
       Concat({HexBytes("01 00 00 00 FB FB FB FB"), kOneMemory, HexBytes("02 00 03 00 04 00")})},
  };
  for (const Trip& t : trips) pwtest::ExpectTrip(t);
}

// The source must end up behind all 16 bytes even though no output is wanted, so that a record
// stored after this one would still be read from its start.
TEST(Records3d, AnInactiveDestinationConsumesTheRecordAndWritesNothing) {
  const pwtest::Bytes mac = Concat({HexBytes("00 01"), kOneMac, HexBytes("00 00 00 02")});
  pwtest::VectorStream source(pwtest::kMacFile.Params(0), pwtest::kMacFile.info, mac);
  pwtest::InactiveStream destination(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  tOptions3dRibbonClass c;
  TranslationContext context;
  c.Translate(source, destination, &context);
  EXPECT_EQ(source.GetPosition(), int32_t(mac.size()));
  EXPECT_TRUE(destination.Content().empty());
}

class Title3d : public pwtest::TextConversions {};
// The 26-byte style, three longs and three shorts make 44 bytes, so the title field starts at byte
// 44 in the Mac form. The style constant must be defined earlier in the translation unit, as this
// one is built from it at start-up.
const pwtest::Bytes kMacLabel = Concat({kMacStyle, HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 "
                                                            "00 04 00 05 00 06")});
// The same values with the low byte first: 32 + 12 + 6 = 50 bytes. No closing filler follows here,
// because the title starts directly at byte 50.
const pwtest::Bytes kPCLabel = Concat({kPCStyle, HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 "
                                                          "04 00 05 00 06 00")});

// The title is emptied after the fill, since the byte pattern is no text and the common file size
// depends on the title's length: 52 bytes hold for an empty title, while "Depth" takes 56. The Mac
// size is fixed, a 44-byte label and a 64-byte title field.
std::vector<SizedRecord> TitleRecords() {
  return {Sized<t3dTitleClass>("t3dTitleClass", 180, 52, 116, 108,
                               [](Title3dRecord& r) { r.title = FieldText{}; })};
}

TEST_F(Title3d, MeasuredSizesPerImage) { pwtest::ExpectSizes(TitleRecords()); }

TEST_F(Title3d, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(TitleRecords());
}

TEST_F(Title3d, EachStreamTakesItsTitleForm) {
  // Memory: a terminated UTF-16 title from byte 50 in a fixed 128-byte field, 180 bytes in all.
  const pwtest::Bytes memory =
      Concat({kPCLabel, Units(u"Depth"), Zeros(118), HexBytes("BB BB")});
  // 50 + 10 for the text + 118 zeros + 2 closing bytes. The assertion also guards the index in the
  // next check.
  ASSERT_EQ(memory.size(), 180u);
  EXPECT_EQ(memory[50], 'D');
  // The Mac title is a length byte, the text and zeros up to 64 bytes: 1 + 5 + 58. The common file
  // stores just the text and its terminator.
  pwtest::ExpectTrip({"t3dTitleClass", ByClass<t3dTitleClass>(),
                      Concat({kMacLabel, HexBytes("05"), Text("Depth"), Zeros(58)}),
                      Concat({kPCLabel, Text("Depth"), Zeros(1)}), memory});
}

TEST_F(Title3d, AMemoryTitleFillsTheVersion5CountedField) {
  // 63 characters fill both fields exactly: 63 units and a terminator are 128 bytes in memory, and
  // the length byte 3F with 63 characters is 64 bytes in the Mac form.
  const std::string longest(63, 'x');
  const pwtest::Bytes memory =
      Concat({kPCLabel, Units(std::u16string(63, u'x')), Zeros(2), HexBytes("BB BB")});
  const auto mac = pwtest::TranslateStored(memory, pwtest::kMemoryImage, pwtest::kMacFile,
                                           ByClass<t3dTitleClass>());
  ASSERT_EQ(mac.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(mac.bytes, Concat({kMacLabel, HexBytes("3F"), Text(longest)})), "");
  // From a common file memory keeps what its field holds: 63 characters and the terminator.
  const auto cut = pwtest::TranslateStored(Concat({kPCLabel, Text(std::string(100, 'x')), Zeros(2)}),
                                           pwtest::kCommonFile, pwtest::kMemoryImage,
                                           ByClass<t3dTitleClass>());
  ASSERT_EQ(cut.code, 0);
  // The 100 characters were cut to 63, giving the same bytes as the longest title above, and the
  // cut still counts as success.
  EXPECT_EQ(pwtest::DiffBytes(cut.bytes, memory), "");
}

}  // namespace
