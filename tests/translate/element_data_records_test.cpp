/*
 * Translates movie, label, symbol series and selection records between the memory image and file
 * images and checks the bytes on both sides. A test builds a record's bytes, hands them to the
 * Translate harness with a callable that invokes one record class, then compares the output with
 * bytes written by hand or sends it back and reads the fields. The expected offsets and sizes are
 * spelled out as numbers, so a layout change in a record class has to be matched here. The later
 * tests share one SelectionRecord, copied to raw bytes and back, which ties its struct layout to
 * the memory form.
 */
#include "translate/records/element_data_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "objects/object_attributes.h"
#include "tests/translate/drawing_samples.h"
#include "tests/translate/record_harness.h"
#include "tests/translate/text_conversions.h"

using namespace PWIO;
using namespace pwtest::drawing;
using pwtest::Image;
using pwtest::kCommonFile;
using pwtest::kMacFile;
using pwtest::kMemoryImage;
using pwtest::kPCFile;
using pwtest::Moved;

namespace {

void MovieCall(PWStream& s, PWStream& d) { MovieInstanceClass().Translate(s, d, nullptr); }

TEST(MovieInstance, FilesHoldItBigEndianWithTheHandlesSizes) {
  Handle data1 = NewBlock(pwtest::samples::Text("clip"));
  Handle data2 = NewBlock(pwtest::samples::Text("sound!"));
  // The stored sizes are stale: the handles' own win.
  const std::vector<uint8_t> memory = Movie(data1, data2, 999, 1);
  const Moved file = pwtest::Translate(memory, kMemoryImage, kCommonFile, MovieCall);
  ASSERT_EQ(file.code, 0);
  // The file form is packed: 8 + 14 + 64 = 86 bytes come before the first size, against 88 in
  // memory, because the two filler bytes after the 9 are left out. Each handle's content follows
  // its own size and no slot is stored. The numbers are big-endian here, although the selection
  // record further down is little-endian in the same common file.
  const std::vector<uint8_t> expected = pwtest::Concat(
      {pwtest::samples::Zeros(8), pwtest::HexBytes("00 03 FF FC 00 00 00 00 00 09 01 02 03 04"),
       pwtest::samples::Text("mnopq"), pwtest::samples::Zeros(59), pwtest::HexBytes("00 00 00 04"),
       pwtest::samples::Text("clip"), pwtest::HexBytes("00 00 00 06"),
       pwtest::samples::Text("sound!")});
  EXPECT_EQ(pwtest::DiffBytes(file.bytes, expected), "");

  const Moved back = pwtest::Translate(file.bytes, kCommonFile, kMemoryImage, MovieCall);
  ASSERT_EQ(back.code, 0);
  EXPECT_EQ(back.consumed, int32_t(file.bytes.size()));
  // 88 bytes of fields, then size, slot, size, slot at 4 bytes each. That the file is also 104
  // bytes long (86 + 4 + 4 + 4 + 6) is a coincidence of the sample texts.
  ASSERT_EQ(back.bytes.size(), 104u);
  EXPECT_EQ(pwbytes::GetU32LE(&back.bytes[88]), 4u);
  EXPECT_EQ(pwbytes::GetU32LE(&back.bytes[96]), 6u);
  // Slot values depend on where the blocks were allocated, so only the contents behind them can be
  // compared.
  EXPECT_EQ(BlockBytes(AtSlot(pwbytes::GetSlot(&back.bytes[92]))), pwtest::samples::Text("clip"));
  EXPECT_EQ(BlockBytes(AtSlot(pwbytes::GetSlot(&back.bytes[100]))),
            pwtest::samples::Text("sound!"));
  // Between two files, or two memory images, nothing is written.
  EXPECT_TRUE(pwtest::Translate(file.bytes, kCommonFile, kCommonFile, MovieCall).bytes.empty());
  EXPECT_EQ(pwtest::CutAtEveryLength(file.bytes, kCommonFile, kMemoryImage, MovieCall),
            std::vector<size_t>{});
}

TEST(MovieInstance, ASizeBeyondTheBlockAllocatesNothing) {
  // The first size sits after the 86 fixed bytes and claims 0x40000000 bytes when only 10 are
  // left.
  std::vector<uint8_t> file = pwtest::Concat(
      {pwtest::samples::Zeros(86), pwtest::HexBytes("40 00 00 00"), pwtest::samples::Zeros(10)});
  ASSERT_EQ(file.size(), 100u);
  // Counted before the failing calls, so the difference below covers only what they leave
  // allocated.
  const int32_t before = IOMemManager().HandlesAllocated();
  EXPECT_EQ(pwtest::Translate(file, kCommonFile, kMemoryImage, MovieCall).code, kStatusIORead);
  EXPECT_EQ(pwtest::TranslateStored(file, kCommonFile, kMemoryImage, MovieCall).code,
            kStatusIOEndOfFile);
  EXPECT_LE(IOMemManager().HandlesAllocated() - before, 1);  // the memory destination's own at most
  // The second size is checked the same way.
  file = pwtest::Concat({pwtest::samples::Zeros(86), pwtest::HexBytes("00 00 00 02 AA BB"),
                         pwtest::HexBytes("7F FF FF FF"), pwtest::samples::Zeros(4)});
  EXPECT_EQ(pwtest::Translate(file, kCommonFile, kMemoryImage, MovieCall).code, kStatusIORead);
}

// Labels carry text that changes between single bytes in files and UTF-16 units in memory, so
// their test needs the text conversion fixture.
class LabelRecords : public pwtest::TextConversions {};

TEST_F(LabelRecords, AVersion5LabelOfTwoStrings) {
  ConvertFromImage(kPCFile);
  pwtest::drawing::Out o;
  // 24 fixed bytes, with the text length 2 at offset 16 and the string count 2 at offset 18, then
  // one word for each string (10 and 20), then one byte per character: 30 bytes in all.
  o.i32(1).i32(2).i32(3).i32(4).i16(2).i16(2).i32(0x66).i16(10).i16(20).u8('A').u8('B');
  const std::vector<uint8_t> stored = o.v;
  // The length is captured by value, so the translator is still told 30 when the same callable
  // runs on shortened input.
  auto call = [n = int32_t(stored.size())](PWStream& s, PWStream& d) {
    AnyListLabelRecClass().Translate(s, d, n, nullptr);
  };
  const Moved m = pwtest::Translate(stored, kPCFile, kMemoryImage, call);
  ASSERT_EQ(m.code, 0);
  pwtest::drawing::Out w;
  // The words 10 and 20 do not reach memory; a single zero word stands before the text. With two
  // UTF-16 units the record is 24 + 2 + 4 = 30 bytes again.
  w.i32(1).i32(2).i32(3).i32(4).i16(2).i16(2).i32(0x66).i16(0).add(pwtest::samples::Units(u"AB"));
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, w.v), "");
  // To a common file: no prefix, the text terminated, its byte count, and an even length.
  const Moved file = pwtest::Translate(m.bytes, kMemoryImage, kCommonFile,
                                       [n = int32_t(m.bytes.size())](PWStream& s, PWStream& d) {
                                         AnyListLabelRecClass().Translate(s, d, n, nullptr);
                                       });
  pwtest::drawing::Out c;
  // A, B and the terminator make 3 bytes, and one more zero brings the text to 4. The length field
  // stays 2 and counts neither zero.
  c.i32(1).i32(2).i32(3).i32(4).i16(2).i16(2).i32(0x66).u8('A').u8('B').u8(0).u8(0);
  EXPECT_EQ(pwtest::DiffBytes(file.bytes, c.v), "");
  // No strings: no prefix, no text.
  pwtest::drawing::Out none;
  // The length says 5 but there are no strings. The length must come out as 0, or a reader of the
  // memory form would look for five characters past the end of the 24 bytes.
  none.i32(1).i32(2).i32(3).i32(4).i16(5).i16(0).i32(0);
  const Moved empty = pwtest::Translate(none.v, kCommonFile, kMemoryImage,
                                        [](PWStream& s, PWStream& d) {
                                          AnyListLabelRecClass().Translate(s, d, 24, nullptr);
                                        });
  EXPECT_EQ(empty.bytes.size(), 24u);
  EXPECT_EQ(pwbytes::GetI16LE(&empty.bytes[16]), 0);
  EXPECT_EQ(pwtest::CutAtEveryLength(stored, kPCFile, kMemoryImage, call), std::vector<size_t>{});
}

TEST(FastSymbols, CountedFromTheBlockSize) {
  auto call = [](int32_t n) {
    return [n](PWStream& s, PWStream& d) { FastSymbolClass().Translate(s, d, n, nullptr); };
  };
  // A head of 4 bytes and two symbols of 20 bytes each, hence the block size of 44 below.
  const std::vector<uint8_t> series = Symbols();
  EXPECT_EQ(FastSymbolRecordClass::MeasureRecordSize(kMemoryImage.Params(0), kMemoryImage.info),
            20);
  Moved m = pwtest::Translate(series, kMemoryImage, kCommonFile, call(44));
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.bytes.size(), 44u);
  // Offset 12 is 4 for the head plus 8 for the first symbol's four words. Memory has a zero word
  // there.
  EXPECT_EQ(m.bytes[12], 0xCC);  // the ids' filler in files
  // A block size of 4 leaves room for no symbol. Only the head may move and the source must stop
  // at 4, even though 40 more bytes follow it.
  m = pwtest::Translate(series, kMemoryImage, kCommonFile, call(4));
  EXPECT_EQ(m.bytes, std::vector<uint8_t>(series.begin(), series.begin() + 4));
  EXPECT_EQ(m.consumed, 4);
  EXPECT_EQ(pwtest::CutAtEveryLength(series, kMemoryImage, kCommonFile, call(44)),
            std::vector<size_t>{});
}

TEST(OtherDrawData, TheWindowsDefaultsIn188Bytes) {
  EXPECT_EQ(OtherDrawDataClass::MeasureRecordSize(kMemoryImage.Params(0), kMemoryImage.info),
            188);
  OtherDrawDataRecord r;
  r.value1 = 0x0102;
  r.values1[4] = 5;
  r.references[0] = 0x1234;
  // Write is expected to ignore this 7 and the reference set above: the presence word becomes
  // kPresenceWord and the references become zero.
  r.presence = 7;
  r.value5 = 9;
  r.value6 = 10;
  r.values3[2] = 11;
  std::vector<uint8_t> memory;
  {
    // Params(1) goes with a stream that is written, Params(0) with one that is read, as in the
    // source stream further down.
    pwtest::VectorStream d(kMemoryImage.Params(1), kMemoryImage.info);
    OtherDrawDataClass::Write(d, r);
    memory = d.Content();
  }
  ASSERT_EQ(memory.size(), 188u);
  EXPECT_EQ(pwbytes::GetU32LE(&memory[144]), 0u);  // references are not carried
  EXPECT_EQ(pwbytes::GetU32LE(&memory[160]), kPresenceWord);
  auto call = [](PWStream& s, PWStream& d) { OtherDrawDataClass().Translate(s, d, nullptr); };
  const Moved mac = pwtest::Translate(memory, kMemoryImage, kMacFile, call);
  ASSERT_EQ(mac.code, 0);
  const Moved back = pwtest::Translate(mac.bytes, kMacFile, kMemoryImage, call);
  ASSERT_EQ(back.bytes.size(), 188u);
  OtherDrawDataRecord out;
  pwtest::VectorStream s(kMemoryImage.Params(0), kMemoryImage.info, back.bytes);
  OtherDrawDataClass::Read(s, out);
  EXPECT_EQ(out.value1, 0x0102);
  EXPECT_EQ(out.values1[4], 5);
  EXPECT_EQ(out.presence, kPresenceWord);
  EXPECT_EQ(out.value5, 0);  // Mac files lack the PC form's tail
  EXPECT_EQ(out.value6, 0);
  EXPECT_EQ(out.values3[2], 0);
  EXPECT_EQ(pwtest::CutAtEveryLength(mac.bytes, kMacFile, kMemoryImage, call),
            std::vector<size_t>{});
}

}  // namespace

namespace {

// The page's selection record as the core keeps it: every field given a value of its own.
SelectionRecord SampleSelection() {
  // The empty braces give members not assigned below, such as editList and tableCells, a defined
  // value before BytesOf copies the whole record.
  SelectionRecord s{};
  s.editIndex = -1;
  s.singleIndex = 2;
  s.chartId = 3;
  s.chartIndex = 4;
  s.elementIndex = 5;
  s.oneSelected = 1;
  s.summaryFlag = 1;
  s.severalSelected = 0;
  // The defaults go in first so that the single values set below are not overwritten. The selected
  // and current blocks then get different values, and a mix-up of the two shows in the
  // comparisons.
  InitDefaultObjectAttributes(&s.selAttributes, &s.selTextStyle);
  InitDefaultObjectAttributes(&s.currentAttributes, &s.currentTextStyle);
  s.selAttributes.fillPattern = 7;
  s.selAttributes.shadowOn = 1;
  s.currentAttributes.lineWidth = 512;
  s.currentAttributes.shadowDx = -3;
  s.selTextStyle.font = 0x0203;
  s.selTextStyle.styleKey = 0x3180;
  s.currentTextStyle.font = 0x0405;
  s.currentTextStyle.size = 24;
  s.currentTextStyle.locale = 0x0411;
  s.currentTextStyle.styleKey = 0x0180;
  return s;
}

// The struct's own bytes serve as the memory image, so its member order and packing must match
// what OtherDrawDataClass reads.
std::vector<uint8_t> BytesOf(const SelectionRecord& s) {
  const auto* p = reinterpret_cast<const uint8_t*>(&s);
  return std::vector<uint8_t>(p, p + sizeof s);
}

SelectionRecord SelectionFrom(const std::vector<uint8_t>& bytes) {
  SelectionRecord s{};
  // A wrong size is reported without ending the test, since a fatal assertion cannot be used in a
  // function that returns a value. The copy below is therefore bounded by the smaller size, and
  // whatever is not covered keeps its initial value.
  EXPECT_EQ(bytes.size(), sizeof s);
  std::memcpy(&s, bytes.data(), std::min(bytes.size(), sizeof s));
  return s;
}

auto OtherDrawCall = [](PWStream& s, PWStream& d) { OtherDrawDataClass().Translate(s, d, nullptr); };

TEST(OtherDrawData, TheCoresSelectionRecordComesBackFieldForFieldFromEachFile) {
  const SelectionRecord s = SampleSelection();
  // The images are looped over by address so that the Mac form can be told apart by pointer below.
  for (const Image* file : {&kCommonFile, &kPCFile, &kMacFile}) {
    SCOPED_TRACE(file->name);
    const Moved saved = pwtest::Translate(BytesOf(s), kMemoryImage, *file, OtherDrawCall);
    ASSERT_EQ(saved.code, 0);
    const Moved loaded = pwtest::Translate(saved.bytes, *file, kMemoryImage, OtherDrawCall);
    ASSERT_EQ(loaded.code, 0);
    const SelectionRecord back = SelectionFrom(loaded.bytes);
    EXPECT_EQ(back.editIndex, -1);
    EXPECT_EQ(back.singleIndex, 2);
    EXPECT_EQ(back.elementIndex, 5);
    EXPECT_EQ(back.oneSelected, 1);
    EXPECT_EQ(back.summaryFlag, 1);
    EXPECT_EQ(std::memcmp(&back.selAttributes, &s.selAttributes, 32), 0);
    EXPECT_EQ(std::memcmp(&back.currentAttributes, &s.currentAttributes, 32), 0);
    EXPECT_EQ(back.selTextStyle.font, 0x0203);
    EXPECT_EQ(back.currentTextStyle.font, 0x0405);
    EXPECT_EQ(back.currentTextStyle.size, 24);
    if (file != &kMacFile) {  // the Mac form has no style key
      EXPECT_EQ(std::memcmp(&back.selTextStyle, &s.selTextStyle, 32), 0);
      EXPECT_EQ(std::memcmp(&back.currentTextStyle, &s.currentTextStyle, 32), 0);
    }
    // Nothing of the files' fillers reaches memory, nor the stream's own, and the handles the
    // file does not carry are none.
    for (size_t i = 0; i + 1 < 142; ++i)
      EXPECT_FALSE(loaded.bytes[i] == 0xCC && loaded.bytes[i + 1] == 0xCC) << "at " << i;
    // Copies: the record is packed, and a test's comparison binds references.
    const uint32_t editList = back.editList, tableCells = back.tableCells;
    const int32_t placeholderMode = back.placeholderMode;
    EXPECT_EQ(editList, 0u);
    EXPECT_EQ(tableCells, 0u);
    EXPECT_EQ(placeholderMode, 0);
  }
}

// A page stored with fill pattern 0, which is no pattern number (an older sample document's): it
// reads as the solid fill its new objects were drawn with, so the style box shows what they draw.
TEST(OtherDrawData, AStoredFillPatternZeroReadsAsTheSolidFillItDraws) {
  SelectionRecord s = SampleSelection();
  const uint8_t stored[6] = {0, 1, 1, 0, 0, 1};  // the old sample page's defaults
  // Overwrites the first six attribute bytes, from fillPattern up to lineWidth, which starts at
  // offset 6.
  std::memcpy(&s.currentAttributes, stored, sizeof stored);
  s.selAttributes.fillPattern = 0;
  for (const Image* file : {&kCommonFile, &kPCFile, &kMacFile}) {
    SCOPED_TRACE(file->name);
    const Moved saved = pwtest::Translate(BytesOf(s), kMemoryImage, *file, OtherDrawCall);
    ASSERT_EQ(saved.code, 0);
    const Moved loaded = pwtest::Translate(saved.bytes, *file, kMemoryImage, OtherDrawCall);
    ASSERT_EQ(loaded.code, 0);
    const SelectionRecord back = SelectionFrom(loaded.bytes);
    EXPECT_EQ(back.currentAttributes.fillPattern, 3);
    EXPECT_EQ(back.selAttributes.fillPattern, 3);
    // Nothing else moves: the line stays none, the colours as stored.
    EXPECT_EQ(back.currentAttributes.linePattern, 1);
    EXPECT_EQ(back.currentAttributes.fillColor, 1);
    EXPECT_EQ(back.currentAttributes.lineColor, 0);
    // From lineWidth at offset 6 to the end of the 32-byte block is 26 bytes.
    EXPECT_EQ(std::memcmp(&back.currentAttributes.lineWidth, &s.currentAttributes.lineWidth, 26), 0);
  }
  // Every pattern number reads as it was stored.
  for (const uint8_t pattern : {1, 2, 3, 7, 63, 64}) {
    // The list includes 3, the value that replaces 0. Only the current block is varied; the
    // selected one still holds 0 from above.
    s.currentAttributes.fillPattern = pattern;
    const Moved saved = pwtest::Translate(BytesOf(s), kMemoryImage, kCommonFile, OtherDrawCall);
    const Moved loaded = pwtest::Translate(saved.bytes, kCommonFile, kMemoryImage, OtherDrawCall);
    EXPECT_EQ(SelectionFrom(loaded.bytes).currentAttributes.fillPattern, pattern);
  }
}

TEST(OtherDrawData, FilesKeepTheirAlignedBlocksAndFillers) {
  const SelectionRecord s = SampleSelection();
  const Moved file = pwtest::Translate(BytesOf(s), kMemoryImage, kCommonFile, OtherDrawCall);
  ASSERT_EQ(file.code, 0);
  ASSERT_EQ(file.bytes.size(), 188u);
  // Two head bytes more than memory, then each block on a boundary of 4.
  EXPECT_EQ(file.bytes[16], 7);                            // selAttributes.fillPattern
  EXPECT_EQ(file.bytes[16 + 29], 1);                       // its shadowOn
  // Offset 30 of an attribute block, 16 + 30, is its last word, which files fill.
  EXPECT_EQ(pwbytes::GetU16LE(&file.bytes[46]), 0xCCCCu);  // the graphic block's filler
  EXPECT_EQ(pwbytes::GetU16LE(&file.bytes[48]), 0x0203u);  // selTextStyle.font
  EXPECT_EQ(pwbytes::GetU16LE(&file.bytes[80 + 6]), 512u);
  EXPECT_EQ(pwbytes::GetU16LE(&file.bytes[110]), 0xCCCCu);
  EXPECT_EQ(pwbytes::GetU16LE(&file.bytes[112]), 0x0405u);  // currentTextStyle.font
  // The same offset 30 in a text style is real data, the style key, so the filler must not be
  // written over it.
  EXPECT_EQ(pwbytes::GetU16LE(&file.bytes[112 + 30]), 0x0180u);
  // Saved again after loading, the file is the same.
  const Moved loaded = pwtest::Translate(file.bytes, kCommonFile, kMemoryImage, OtherDrawCall);
  const Moved again = pwtest::Translate(loaded.bytes, kMemoryImage, kCommonFile, OtherDrawCall);
  // Fillers are not kept in memory, so equal bytes show that saving puts them back in the same
  // places.
  EXPECT_EQ(pwtest::DiffBytes(again.bytes, file.bytes), "");
}

}  // namespace
