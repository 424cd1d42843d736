/*
 * Runs the shared record readers and writers over hand-written bytes and compares the results in a
 * Mac file, a common file and memory. ByLayout turns a record layout into a call that reads one
 * record from a source stream and writes it to a destination; record classes get their call from
 * ByClass, so both kinds go through the same trip check. A trip holds one record in three forms:
 * big-endian for the Mac, little-endian for the other two. Where bytes alone cannot show what a
 * reader stored, a test reads into a preset struct and looks at its fields.
 */
#include "translate/records/shared_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/translate/hex.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/record_tables.h"
#include "translate/records/colour_records.h"
#include "translate/records/graphic_element.h"
#include "translate/streams/dummy_stream.h"

using namespace PWIO;
using pwtest::ByClass;
using pwtest::HexBytes;
using pwtest::Sized;
using pwtest::SizedLayout;
using pwtest::SizedRecord;

namespace {

using Bytes = std::vector<uint8_t>;

// A record read from a source and written to a destination by its free reader and writer.
template <class R>
pwtest::TranslateCall ByLayout(const RecordLayout& layout) {
  // The lambda holds the layout by reference, so the layout has to outlive the returned call.
  return [&layout](PWStream& s, PWStream& d) {
    // The braces matter for a plain struct: a field the reader leaves alone then reaches Write as
    // zero or its default, not as an indeterminate value.
    R r{};
    layout.Read(s, &r);
    layout.Write(d, &r);
  };
}

// Every fixed record of these translators: its stored size in each image, and its stored bytes
// cut anywhere fail as a cut record.
std::vector<SizedRecord> AllRecords() {
  // The last number of a row is the size in the Mac file. TextElementSubRecord shows it: 4 bytes
  // there, as in its trip below, and 8 in the other images, where a 32-bit value follows the four
  // bytes.
  return {
      Sized<LargePointClass>("LargePointClass", 8, 8, 8, 8),
      Sized<LargeRectClass>("LargeRectClass", 16, 16, 16, 16),
      Sized<TextElementClass>("TextElementClass", 32, 32, 32, 26),
      SizedLayout<TextElementSubRecord>("TextElementSubRecord", TextElementSubLayout(), 8, 8, 8, 4),
      SizedLayout<Point>("PointRecord", PointRecordLayout(), 4, 4, 4, 4),
      SizedLayout<PointScaleRecord>("PointScaleRecord", PointScaleLayout(), 48, 48, 48, 30),
      SizedLayout<HandleLongsRecord>("HandleLongsRecord", HandleLongsLayout(), 24, 24, 24, 24),
      Sized<AColorClass>("AColorClass", 16, 16, 16, 16),
      Sized<GraphicElementClass>("GraphicElementClass", 32, 32, 32, 26),
      Sized<ElementExtraClass>("ElementExtraClass", 8, 8, 8, 6),
      Sized<AreaClass>("AreaClass", 34, 34, 34, 28),
      Sized<BoxClass>("BoxClass", 34, 34, 34, 28),
      Sized<LineClass>("LineClass", 34, 34, 34, 28),
      Sized<BackPlane2Class>("BackPlane2Class", 34, 34, 34, 28),
      Sized<ContourClass>("ContourClass", 34, 34, 34, 28),
      Sized<PieSkirtClass>("PieSkirtClass", 34, 34, 34, 28),
      Sized<CandleDecClass>("CandleDecClass", 34, 34, 34, 28),
      Sized<CandleIncClass>("CandleIncClass", 36, 36, 36, 28),
      Sized<BubbleClass>("BubbleClass", 32, 32, 32, 26),
      Sized<CandleDecLegClass>("CandleDecLegClass", 32, 32, 32, 26),
      Sized<CandleIncLegClass>("CandleIncLegClass", 32, 32, 32, 26),
      Sized<OldTreeBoxGraphicClass>("OldTreeBoxGraphicClass", 32, 32, 32, 26),
      Sized<PieTopFaceClass>("PieTopFaceClass", 44, 44, 44, 36),
      Sized<GridTickClass>("GridTickClass", 40, 40, 40, 32),
      Sized<byValueFormatClass>("byValueFormatClass", 72, 72, 72, 52),
  };
}

TEST(SharedRecords, MeasuredSizesPerImage) { pwtest::ExpectSizes(AllRecords()); }

TEST(SharedRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  pwtest::ExpectCutsFail(AllRecords());
}

// A Mac file record to a common file, to memory, and back to each.
struct Trip {
  Bytes mac;
  Bytes common;
  Bytes memory;
};

void ExpectTrip(const Trip& t, const pwtest::TranslateCall& call) {
  // The case name stays empty because the table test names its cases through SCOPED_TRACE.
  pwtest::ExpectTrip({"", call, t.mac, t.common, t.memory});
}

TEST(SharedRecords, TextElementTakesEachStreamsOrder) {
  // The pairs 0C 05, 33 44 and 11 22 keep their order because they move as single bytes, while 01
  // 02 turns into 02 01. The Mac form has long1 at offset 10 and 11 22 after it; the other two
  // have 11 22 at offset 10, which puts long1 at 12, a multiple of four.
  const Trip t{
      // word1..word3, long1, flags, a 4-byte sub-record, five bytes and the tail byte
      HexBytes("01 02 0C 05 33 44 05 06 07 08 09 0A 0B 0C 11 22 A1 FE A3 A4 B1 B2 B3 B4 B5 B6"),
      // flags before long1, the sub-record's u32 0, the tail byte and a tail word of 0
      HexBytes("02 01 0C 05 33 44 06 05 08 07 11 22 0C 0B 0A 09 A1 FE A3 A4 00 00 00 00 "
               "B1 B2 B3 B4 B5 B6 00 00"),
      HexBytes("02 01 0C 05 33 44 06 05 08 07 11 22 0C 0B 0A 09 A1 FE A3 A4 00 00 00 00 "
               "B1 B2 B3 B4 B5 B6 00 00"),
  };
  ExpectTrip(t, ByClass<TextElementClass>());

  // Either order read puts the tail byte in both places; the Mac order clears the tail word.
  struct Case {
    const pwtest::Image* image;
    Bytes bytes;
  };
  // The common bytes here differ from the trip's: the sub-record's long is 78 56 34 12 and the
  // tail word CD AB, so a reader that skipped them or assumed 0 would be noticed.
  const Case cases[] = {
      {&pwtest::kMacFile, t.mac},
      {&pwtest::kCommonFile, HexBytes("02 01 0C 05 33 44 06 05 08 07 11 22 0C 0B 0A 09 "
                                      "A1 FE A3 A4 78 56 34 12 B1 B2 B3 B4 B5 B6 CD AB")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image->name);
    pwtest::VectorStream s(c.image->Params(0), c.image->info, c.bytes);
    TextElementRecord r;
    // A preset other than 0 proves that the Mac read clears the tail word itself and does not just
    // leave it alone.
    r.tailWord = 0x7777;
    ReadTextElement(s, r);
    // B6 is stored once in the file, as the sixth of the bytes, yet has to show up in tailByte and
    // in bytes[5].
    EXPECT_EQ(r.tailByte, 0xB6);
    EXPECT_EQ(r.bytes[5], 0xB6);
    EXPECT_EQ(r.bytes[4], 0xB5);
    EXPECT_EQ(r.word1, 0x0102);
    EXPECT_EQ(r.long1, 0x090A0B0C);
    // The stored byte FE is signed, hence -2.
    EXPECT_EQ(r.sub.byte2, -2);
    // A Mac file stores only the four single bytes of the sub-record, so its long reads as 0.
    EXPECT_EQ(r.sub.long1, c.image->info.IsMFile() ? 0u : 0x12345678u);
    EXPECT_EQ(r.tailWord, c.image->info.IsMFile() ? 0 : 0xABCD);
  }
}

TEST(SharedRecords, SmallRecordsMoveEveryField) {
  struct Case {
    const char* name;
    pwtest::TranslateCall call;
    Trip trip;
  };
  // The two reals of PointScaleRecord are 1.0 and 2.5. The first is 3F FF 80 00 and zeros in the
  // Mac file, the same ten bytes reversed in a common file, and in memory the double 00 .. F0 3F
  // followed by the exponent FF 3F. They start at offsets 16 and 32 in the wider forms, and the BB
  // and FB bytes are the fill expected in the gaps, so the comparison covers the gaps too.
  const Case cases[] = {
      {"TextElementSubRecord",
       ByLayout<TextElementSubRecord>(TextElementSubLayout()),
       {HexBytes("A1 A2 A3 A4"), HexBytes("A1 A2 A3 A4 00 00 00 00"),
        HexBytes("A1 A2 A3 A4 00 00 00 00")}},
      {"LargePointClass",
       ByClass<LargePointClass>(),
       {HexBytes("00 00 01 00 FF FF FF FE"), HexBytes("00 01 00 00 FE FF FF FF"),
        HexBytes("00 01 00 00 FE FF FF FF")}},
      {"LargeRectClass",
       ByClass<LargeRectClass>(),
       {HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04"),
        HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00"),
        HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00")}},
      {"PointRecord",
       ByLayout<Point>(PointRecordLayout()),
       {HexBytes("00 0A FF EC"), HexBytes("0A 00 EC FF"), HexBytes("0A 00 EC FF")}},
      // Extended reals: big-endian in the Mac file, little-endian 80-bit in a common file, a
      // double and the exponent's two bytes in memory.
      {"PointScaleRecord",
       ByLayout<PointScaleRecord>(PointScaleLayout()),
       {HexBytes("01 02 00 00 00 10 00 00 00 20 3F FF 80 00 00 00 00 00 00 00 "
                 "40 00 A0 00 00 00 00 00 00 00"),
        HexBytes("01 02 BB BB 10 00 00 00 20 00 00 00 FB FB FB FB 00 00 00 00 00 00 00 80 FF 3F "
                 "FB FB FB FB FB FB 00 00 00 00 00 00 00 A0 00 40 BB BB BB BB BB BB"),
        HexBytes("01 02 BB BB 10 00 00 00 20 00 00 00 FB FB FB FB 00 00 00 00 00 00 F0 3F FF 3F "
                 "FB FB FB FB FB FB 00 00 00 00 00 00 04 40 00 40 BB BB BB BB BB BB")}},
      {"HandleLongsRecord",
       ByLayout<HandleLongsRecord>(HandleLongsLayout()),
       {HexBytes("00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 FF FF FF FF"),
        HexBytes("00 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 FF FF FF FF"),
        HexBytes("00 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 FF FF FF FF")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTrip(c.trip, c.call);
  }
}

TEST(SharedRecords, AHandleNeverTravels) {
  // The handle starts as 0x12345678, so the zeros expected in the file can only come from the
  // translation.
  const Bytes memory =
      HexBytes("78 56 34 12 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00");
  const auto m = pwtest::Translate(memory, pwtest::kMemoryImage, pwtest::kCommonFile,
                                   ByLayout<HandleLongsRecord>(HandleLongsLayout()));
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.bytes, HexBytes("00 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 "
                              "05 00 00 00"));
  Bytes file = m.bytes;
  // Now the file itself carries something in the handle's place, which the reader has to pass over
  // without storing.
  file[0] = 0x99;
  pwtest::VectorStream s(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, file);
  HandleLongsRecord r;
  // With a preset value, the 0 expected below shows that the reader sets the handle itself.
  r.handle = 0xDEAD;
  ReadHandleLongs(s, r);
  EXPECT_EQ(r.handle, 0u);
  // The last long still being 5 shows that the handle's four bytes were consumed and the longs
  // stayed in step.
  EXPECT_EQ(r.longs[4], 5);
}

TEST(SharedRecords, RunsMoveWholeElementsAndOpenNoStructure) {
  struct Case {
    const char* name;
    std::function<void(PWStream&, PWStream&)> run;
    const char* mac;
    const char* common;
    int32_t consumed;
  };
  // The constructor's number counts bytes, not elements. ShortClass(5) holds two whole shorts, so
  // it moves 4 bytes and leaves the fifth in the source; LongClass(10) moves two longs, 8 bytes.
  const Case cases[] = {
      {"ByteClass(3)",
       [](PWStream& s, PWStream& d) { ByteClass(3, "Pictures North").Translate(s, d, nullptr); },
       "FF 80 7F", "FF 80 7F", 3},
      {"ShortClass(5) leaves its odd byte",
       [](PWStream& s, PWStream& d) { ShortClass(5, "Depth Axes").Translate(s, d, nullptr); },
       "01 02 03 04 05", "02 01 04 03", 4},
      {"LongClass(10) leaves two bytes",
       [](PWStream& s, PWStream& d) { LongClass(10, "Transform 3D").Translate(s, d, nullptr); },
       "01 02 03 04 05 06 07 08 09 0A", "04 03 02 01 08 07 06 05", 8},
      // After a byte at an odd place: packed against it, no padding.
      {"ShortClass(4) after a byte",
       [](PWStream& s, PWStream& d) {
         // Moving one byte first puts both streams at position 1, where an aligning writer would
         // insert a pad byte before the shorts.
         d.WriteUChar(s.ReadUChar());
         ShortClass(4, "Ticks").Translate(s, d, nullptr);
       },
       "AA 01 02 03 04", "AA 02 01 04 03", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = pwtest::Translate(HexBytes(c.mac), pwtest::kMacFile, pwtest::kCommonFile, c.run);
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.bytes, HexBytes(c.common));
    // The count includes whatever the case read ahead of the run: 1 + 4 = 5 in the last case.
    EXPECT_EQ(m.consumed, c.consumed);
  }
  // An inactive destination: read, nothing written.
  pwtest::VectorStream s(pwtest::kMacFile.Params(0), pwtest::kMacFile.info,
                         HexBytes("01 02 03 04"));
  // The source must still advance by 4 here, or whatever is read after the run would start at the
  // wrong place.
  pwtest::InactiveStream d(pwtest::kCommonFile.Params(1), pwtest::kCommonFile.info);
  LongClass run(4, "Curve Formula");
  run.Translate(s, d, nullptr);
  EXPECT_EQ(s.GetPosition(), 4);
  EXPECT_EQ(d.GetLength(), 0);
  EXPECT_STREQ(run.GetLabel(), "Curve Formula");
}

}  // namespace
