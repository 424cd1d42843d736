/*
 * Checks the records for symbols, tick labels, legends, identifiers and text formats as they move
 * between Mac files, PC files and memory. The first tests use the shared tables of sizes, cuts and
 * expected bytes. The later ones cover an identifier record with its own packing, a counted list
 * of ticks, and the format record, whose block can be seen as text or as graphic attributes. For
 * that record ConvertViews is tested first, one flag at a time, and then whole translations show
 * which direction converts and which view is written.
 */
#include "translate/records/format_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// tFIdentTableClass has one size in all four images because its packing of 2 leaves no gaps: 18
// bytes of numbers, a 10-byte real and 64 bytes of text make 92. TickListEntryClass is 10 + 2 = 12
// bytes on the Mac and is padded to 16 elsewhere.
std::vector<SizedRecord> AllRecords() {
  return {
      Sized<SymbolClass>("SymbolClass", 40, 40, 40, 34),
      Sized<TickLabelClass>("TickLabelClass", 48, 48, 48, 36),
      Sized<TickLengthClass>("TickLengthClass", 12, 12, 12, 12),
      Sized<TickListEntryClass>("TickListEntryClass", 16, 16, 16, 12),
      Sized<TargetFrameClass>("TargetFrameClass", 32, 32, 32, 26),
      Sized<tLegendInfoClass>("tLegendInfoClass", 64, 64, 64, 62),
      Sized<tFIdentTableClass>("tFIdentTableClass", 92, 92, 92, 92),
      Sized<tXShortFormatClass>("tXShortFormatClass", 36, 36, 36, 30),
      Sized<tXFormatClass>("tXFormatClass", 48, 48, 48, 42),
  };
}

TEST(FormatRecords, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST(FormatRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

// Some records change their order as well as their byte order. In TickLabelClass the Mac form puts
// FF FE before the two longs, while the PC form puts it after them and adds six CC bytes. In
// tLegendInfoClass the only fillers are the two FB at offset 42, which bring the long 0x0C to 44,
// so 62 bytes become 64.
TEST(FormatRecords, EachStreamTakesItsLayout) {
  Bytes text(64);
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t(0x80 + i);
  const Trip trips[] = {
      // The PC layout: value1 after the point, then CC CC and CC CC CC CC.
      {"TickLabelClass", ByClass<TickLabelClass>(),
       Concat({kMacStyle, HexBytes("FF FE 00 00 00 01 00 00 00 02")}),
       Concat({kPCStyle, HexBytes("01 00 00 00 02 00 00 00 FE FF CC CC CC CC CC CC")}), {}},
      // Packed to 2: the handle slot at 6, right after value1, always 0; the 64 bytes unpadded.
      {"tFIdentTableClass", ByClass<tFIdentTableClass>(),
       Concat({HexBytes("00 00 00 01 00 02 00 00 00 00 00 00 00 03 00 00 00 04"), kOneMac, text}),
       Concat({HexBytes("01 00 00 00 02 00 00 00 00 00 03 00 00 00 04 00 00 00"), kOneCommon,
               text}),
       Concat({HexBytes("01 00 00 00 02 00 00 00 00 00 03 00 00 00 04 00 00 00"), kOneMemory,
               text})},
      {"SymbolClass", ByClass<SymbolClass>(),
       Concat({kMacStyle, HexBytes("00 01 00 02 00 03 80 04")}),
       Concat({kPCStyle, HexBytes("01 00 02 00 03 00 04 80")}), {}},
      {"tLegendInfoClass", ByClass<tLegendInfoClass>(),
       HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 "
                "00 00 00 07 00 00 00 08 00 00 00 09 00 00 00 0A 00 0B 00 00 00 0C "
                "00 0D 00 0E 00 0F 00 10 00 00 00 11 00 00 00 12"),
       HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 "
                "07 00 00 00 08 00 00 00 09 00 00 00 0A 00 00 00 0B 00 FB FB 0C 00 00 00 "
                "0D 00 0E 00 0F 00 10 00 11 00 00 00 12 00 00 00"),
       {}},
  };
  for (const Trip& t : trips) pwtest::ExpectTrip(t);
}

// The record switches its streams to a packing of its own, which is not allowed while a structure
// of another packing is open. Callers must therefore translate it outside any such structure.
TEST(FormatRecords, IdentTableRefusesAnOuterStructureOfAnotherPacking) {
  // 18 zero bytes, the real and 64 more zero bytes make one complete record of 92 bytes, so the
  // refusal cannot come from input that runs out.
  const Bytes common = Concat({Bytes(18, 0), kOneCommon, Bytes(64, 0)});
  const auto m = pwtest::Translate(common, pwtest::kCommonFile, pwtest::kMemoryImage,
                                   [](PWStream& s, PWStream& d) {
                                     s.BeginStruct(4);
                                     d.BeginStruct(4);
                                     tFIdentTableClass c;
                                     c.Translate(s, d, nullptr);
                                   });
  EXPECT_EQ(m.code, kStatusIOPackingChange);
  // Alone it restores the stream's packing when done.
  pwtest::VectorStream s(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, common);
  pwtest::VectorStream d(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  tFIdentTableClass c;
  c.Translate(s, d, nullptr);
  EXPECT_EQ(s.GetPacking(), pwtest::kCommonFile.packing);
  EXPECT_EQ(d.GetPacking(), pwtest::kCommonFile.packing);
}

// The count is an unsigned 16-bit word. In the common file the head is padded to 8 bytes and each
// entry to 16, while the Mac form uses 2 and 12. A count of 0 is a head with nothing after it.
TEST(FormatRecords, TickValueListCountsUnsigned) {
  const auto call = ByClass<TickListItemClass>();
  const Move cases[] = {
      {"count 0 from a Mac file", &pwtest::kMacFile, HexBytes("00 00"), &pwtest::kCommonFile,
       HexBytes("00 00 BB BB BB BB BB BB")},
      {"count 0 back", &pwtest::kCommonFile, HexBytes("00 00 BB BB BB BB BB BB"),
       &pwtest::kMacFile, HexBytes("00 00")},
      {"two entries", &pwtest::kMacFile, Concat({HexBytes("00 02"), kOneMac, HexBytes("00 05"),
                                                 kOneMac, HexBytes("FF FF")}),
       &pwtest::kCommonFile,
       Concat({HexBytes("02 00 BB BB BB BB BB BB"), kOneCommon, HexBytes("05 00 BB BB BB BB"),
               kOneCommon, HexBytes("FF FF BB BB BB BB")})},
  };
  for (const Move& c : cases) {
    SCOPED_TRACE(c.name);
    pwtest::ExpectMoved(c, pwtest::Translate(c.in, *c.from, *c.to, call));
    // The result lists the cut lengths that did not fail as expected, so an empty list means that
    // each shortened input was refused.
    EXPECT_EQ(pwtest::CutAtEveryLength(c.in, *c.from, *c.to, call), std::vector<size_t>{});
  }
  // 65535 entries claimed in 20 bytes: read as 65535, and the source runs out.
  Bytes claim = HexBytes("FF FF");
  // After the 2-byte head, 18 bytes are left: one 12-byte entry and half of a second. Read as
  // signed, FF FF would be -1.
  claim.resize(20, 0);
  TickListItemClass item;
  const auto m = pwtest::Translate(claim, pwtest::kMacFile, pwtest::kCommonFile,
                                   [&](PWStream& s, PWStream& d) { item.Translate(s, d, nullptr); });
  // Either status is accepted, since the point is that the source runs out, not which of the two
  // codes tells it.
  EXPECT_TRUE(m.code == kStatusIORead || m.code == kStatusIOEndOfFile) << m.code;
  EXPECT_EQ(item.GetHead().count, 65535);
  // The output stays near what the input could supply. Space made ahead for 65535 entries of 16
  // bytes would come to about a megabyte.
  EXPECT_LT(m.bytes.size(), 64u);
}

// ---- the format record's two views

TextElementRecord SampleText() {
  // Fields get values that tell them apart, so a conversion that picks the wrong source shows in
  // the comparison.
  TextElementRecord t{};
  t.word1 = 0x1234;
  t.byte1 = 0x21;
  t.byte2 = 0x55;  // face bits 0x01, 0x04, 0x10 and 0x40
  t.byte3 = 0x23;
  t.byte4 = 0x24;
  t.word2 = 0x2526;
  t.word3 = 0x2728;
  t.flag1 = 0x29;
  t.flag2 = 0x2A;
  t.long1 = 0x2B2C2D2E;
  t.sub = {0x31, 0x32, 0x33, 0x34, 0x35363738};
  // The first byte holds just bit 0x02, the one bit that flag 0x20 copies. Towards the graphic
  // view it turns extra1 from 0xA1 into 0xA3, and the other way it is cleared, because 0xA1 lacks
  // that bit.
  const uint8_t bytes[6] = {0x02, 0x42, 0x43, 0x44, 0x45, 0x46};
  std::copy(bytes, bytes + 6, t.bytes);
  t.tailByte = 0x47;
  t.tailWord = 0x4849;
  return t;
}

GraphicElementRecord SampleGraphic() {
  GraphicElementRecord g{};
  g.attribute1 = 0x81;
  g.attribute2 = 0x82;
  g.attribute3 = 0x83;
  // The exact complement of the text sample's 0x55, so copying any single face bit changes the
  // target in either direction; equal bits would hide a copy that never happened.
  g.attribute4 = 0xAA;  // bits 0x02, 0x08, 0x20 and 0x80
  g.attribute5 = 0x85;
  g.attribute6 = 0x86;
  g.value7 = int16_t(0x8788);
  g.attribute8 = 0x89;
  g.attribute9 = 0x8A;
  g.attribute10 = 0x8B;
  g.attribute11 = 0x8C;
  g.attribute12 = 0x8D;
  g.attribute13 = 0x8E;
  g.attribute14 = 0x8F;
  g.attribute15 = 0x90;
  g.size = {int16_t(0x9192), int16_t(0x9394)};
  g.extra = {0xA1, 0xA2, 0xA3, int8_t(0xA4), int8_t(0xA5), 0xA6};
  return g;
}

template <class C, class R>
Bytes Stored(const R& r) {
  // Both records are compared through their stored form, so fields are checked byte by byte and
  // padding inside the C++ structs plays no part.
  pwtest::VectorStream s(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  C::Write(s, r);
  return s.Content();
}

// Each row sets one flag, or a few, and lists what must change in each view; fields not listed
// must keep their sample value. Multi-byte fields split low byte first: word1 0x1234 gives
// attribute1 0x34 and attribute2 0x12, and going back 0x81 and 0x82 give 0x8281.
TEST(FormatRecords, FormatViewsConvertRowByRow) {
  struct Row {
    uint32_t flag;
    std::function<void(GraphicElementRecord&)> toGraphic;  // what changes in the graphic view
    std::function<void(TextElementRecord&)> toText;        // what changes in the text view
  };
  const Row rows[] = {
      {0x400000,
       [](GraphicElementRecord& g) {
         g.attribute1 = 0x34, g.attribute2 = 0x12, g.attribute3 = 0x21, g.attribute4 = 0x55;
         g.attribute5 = 0x23, g.attribute6 = 0x24, g.size = {0x3231, 0x3433};
       },
       [](TextElementRecord& t) {
         t.word1 = int16_t(0x8281), t.byte1 = int8_t(0x83), t.byte2 = 0xAA, t.byte3 = 0x85;
         t.byte4 = 0x86, t.sub.byte1 = 0x92, t.sub.byte2 = int8_t(0x91);
         t.sub.byte3 = int8_t(0x94), t.sub.byte4 = 0x93;
       }},
      {0x100, [](GraphicElementRecord& g) { g.attribute1 = 0x34, g.attribute2 = 0x12; },
       [](TextElementRecord& t) { t.word1 = int16_t(0x8281); }},
      {0x200, [](GraphicElementRecord& g) { g.attribute3 = 0x21; },
       [](TextElementRecord& t) { t.byte1 = int8_t(0x83); }},
      {0x400, [](GraphicElementRecord& g) { g.attribute6 = 0x24; },
       [](TextElementRecord& t) { t.byte4 = 0x86; }},
      // One face bit each; the other bits of the target stay.
      {0x800, [](GraphicElementRecord& g) { g.attribute4 = 0xAB; },
       [](TextElementRecord& t) { t.byte2 = 0x54; }},
      {0x1000, [](GraphicElementRecord& g) { g.attribute4 = 0xA8; },
       [](TextElementRecord& t) { t.byte2 = 0x57; }},
      {0x2000, [](GraphicElementRecord& g) { g.attribute4 = 0xAE; },
       [](TextElementRecord& t) { t.byte2 = 0x51; }},
      {0x4000, [](GraphicElementRecord& g) { g.attribute4 = 0xA2; },
       [](TextElementRecord& t) { t.byte2 = 0x5D; }},
      {0x8000, [](GraphicElementRecord& g) { g.attribute4 = 0xBA; },
       [](TextElementRecord& t) { t.byte2 = 0x45; }},
      {0x10000, [](GraphicElementRecord& g) { g.attribute4 = 0x8A; },
       [](TextElementRecord& t) { t.byte2 = 0x75; }},
      {0x20000, [](GraphicElementRecord& g) { g.attribute4 = 0xEA; },
       [](TextElementRecord& t) { t.byte2 = 0x15; }},
      {0x40000, [](GraphicElementRecord& g) { g.attribute4 = 0; },
       [](TextElementRecord& t) { t.byte2 = 0; }},
      // Cleared after the bit copies.
      {0x40000 | 0x800 | 0x2000, [](GraphicElementRecord& g) { g.attribute4 = 0; },
       [](TextElementRecord& t) { t.byte2 = 0; }},
      {0x100000, [](GraphicElementRecord& g) { g.value7 = 0x2526; },
       [](TextElementRecord& t) { t.word2 = int16_t(0x8788); }},
      {0x1000000, [](GraphicElementRecord& g) { g.attribute9 = 0x2A; },
       [](TextElementRecord& t) { t.flag2 = 0x8A; }},
      {0x2000000, [](GraphicElementRecord& g) { g.attribute8 = 0x29; },
       [](TextElementRecord& t) { t.flag1 = 0x89; }},
      {0x10000000, [](GraphicElementRecord& g) { g.extra.extra2 = 0x42; },
       [](TextElementRecord& t) { t.bytes[1] = 0xA2; }},
      {0x800000, [](GraphicElementRecord& g) { g.size = {0x3231, 0x3433}; },
       [](TextElementRecord& t) {
         t.sub.byte1 = 0x92, t.sub.byte2 = int8_t(0x91), t.sub.byte3 = int8_t(0x94);
         t.sub.byte4 = 0x93;
       }},
      {0x20, [](GraphicElementRecord& g) { g.extra.extra1 = 0xA3; },
       [](TextElementRecord& t) { t.bytes[0] = 0x00; }},
      {0x200000,
       [](GraphicElementRecord& g) {
         g.extra.extra3 = 0x43, g.extra.offset1 = 0x44, g.extra.offset2 = 0x45;
       },
       [](TextElementRecord& t) { t.bytes[2] = 0xA3, t.bytes[3] = 0xA4, t.bytes[4] = 0xA5; }},
      {0x4, [](GraphicElementRecord& g) { g.extra.extra6 = 0x47; },
       [](TextElementRecord& t) { t.tailByte = 0xA6; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.flag));
    XFormatRecord r{};
    // The text bit is set in each row, because a format without it is not converted during
    // translation.
    r.flags = int32_t(kTextFormat | row.flag);
    r.text = SampleText();
    r.graphic = SampleGraphic();
    XFormatRecord towardsGraphic = r;
    // True copies from the text view into the graphic one and false the other way. Each direction
    // starts from its own copy of the record, so the first conversion cannot feed the second.
    tXFormatClass::ConvertViews(towardsGraphic, true);
    GraphicElementRecord g = SampleGraphic();
    row.toGraphic(g);
    EXPECT_EQ(pwtest::DiffBytes(Stored<GraphicElementClass>(towardsGraphic.graphic),
                                Stored<GraphicElementClass>(g)),
              "");
    // The view that is read from must come out unchanged, so a copy made in the wrong direction
    // fails here.
    EXPECT_EQ(Stored<TextElementClass>(towardsGraphic.text), Stored<TextElementClass>(r.text));
    XFormatRecord towardsText = r;
    tXFormatClass::ConvertViews(towardsText, false);
    TextElementRecord t = SampleText();
    row.toText(t);
    EXPECT_EQ(pwtest::DiffBytes(Stored<TextElementClass>(towardsText.text),
                                Stored<TextElementClass>(t)),
              "");
    EXPECT_EQ(Stored<GraphicElementClass>(towardsText.graphic), Stored<GraphicElementClass>(r.graphic));
  }
}

// A format of one flag bit: flags, the 32-byte block b, long1 3, point (4, 5).
Bytes Format(uint32_t flags, const Bytes& block) {
  Bytes out(4);
  // Stores the flags low byte first, as the common file and the memory image do. With the block
  // and the three longs a format is 4 + 32 + 12 = 48 bytes.
  for (int i = 0; i < 4; ++i) out[size_t(i)] = uint8_t(flags >> (8 * i));
  return Concat({out, block, HexBytes("03 00 00 00 04 00 00 00 05 00 00 00")});
}

// The views are converted only for text formats moving between a common file and memory. Into
// memory the flagged attributes are taken from the text view and the graphic view is written; out
// of memory the flagged text fields are taken from the graphic view and the text view is written.
// Formats without the text bit are written as graphic blocks with no conversion.
TEST(FormatRecords, FormatDirectionsDecideTheWrittenView) {
  Bytes block(32);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(0x10 + i);
  // The graphic view of the same bytes: its reserved word is 0 and its filler CC CC.
  auto asGraphic = [](Bytes b) {
    std::fill(b.begin() + 20, b.begin() + 24, 0);
    b[30] = b[31] = 0xCC;
    return b;
  };
  Bytes folded = asGraphic(block);
  // Flag 0x2000000 copies flag1 at offset 10 into attribute8 at offset 8, so that byte changes
  // from 0x18 to 0x1A.
  folded[8] = block[10];  // attribute8 from flag1
  Bytes unfolded = block;
  // Flag 0x1000000 copies attribute9 at offset 9 into flag2 at offset 11, so 0x1B becomes 0x19.
  // The rest stays as in the text view, with neither the zero word nor the CC filler.
  unfolded[11] = block[9];  // flag2 from attribute9
  const uint32_t text = uint32_t(kTextFormat);
  const Move cases[] = {
      {"a text format into memory is a graphic block with its attributes folded in",
       &pwtest::kCommonFile, Format(text | 0x2000000, block), &pwtest::kMemoryImage,
       Format(text | 0x2000000, folded)},
      {"a text format out of memory takes its flagged fields from the graphic view",
       &pwtest::kMemoryImage, Format(text | 0x1000000, block), &pwtest::kCommonFile,
       Format(text | 0x1000000, unfolded)},
      {"a non-text format is never converted", &pwtest::kCommonFile, Format(0x2000000, block),
       &pwtest::kMemoryImage, Format(0x2000000, asGraphic(block))},
      {"a non-text format out of memory", &pwtest::kMemoryImage, Format(0x1000000, block),
       &pwtest::kCommonFile, Format(0x1000000, asGraphic(block))},
      {"a PC file into memory is not converted", &pwtest::kPCFile, Format(text | 0x2000000, block),
       &pwtest::kMemoryImage, Format(text | 0x2000000, block)},
      {"between common files nothing moves", &pwtest::kCommonFile,
       Format(text | 0x2000000, block), &pwtest::kCommonFile, Format(text | 0x2000000, block)},
  };
  for (const Move& c : cases) {
    SCOPED_TRACE(c.name);
    pwtest::ExpectMoved(c, pwtest::Translate(c.in, *c.from, *c.to, ByClass<tXFormatClass>()));
  }
  // From a Mac file the two views read different bytes: flag1 is the 15th byte of the text
  // order, attribute8 the 9th of the graphic order.
  Bytes mac(26);
  // Bytes rising from 0x40 show where a value came from: the 15th is 0x4E and the 10th is 0x49.
  for (size_t i = 0; i < mac.size(); ++i) mac[i] = uint8_t(0x40 + i);
  const Bytes macFormat = Concat({HexBytes("42 00 00 00"), mac,
                                  HexBytes("00 00 00 03 00 00 00 04 00 00 00 05")});
  const auto m = pwtest::Translate(macFormat, pwtest::kMacFile, pwtest::kMemoryImage,
                                   ByClass<tXFormatClass>());
  ASSERT_EQ(m.code, 0);
  // The indexed checks below need the full record, so a wrong size stops the test before them.
  ASSERT_EQ(m.bytes.size(), 48u);
  EXPECT_EQ(m.bytes[4 + 8], 0x4E);  // attribute8 = flag1
  EXPECT_EQ(m.bytes[4 + 9], 0x49);  // attribute9 kept
  // The Mac flags 42 00 00 00 are stored high byte first, so in memory the 42 ends up in the last
  // of the four bytes.
  EXPECT_EQ(m.bytes[3], 0x42);      // the flags keep the text bit
}

}  // namespace
