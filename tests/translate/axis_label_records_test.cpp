/*
 * Checks how axis, label and legend records are carried between memory, common files, PC files and
 * Mac files. Stored bytes go through a record class with a source and a destination stream, and
 * the tests compare the status, the bytes consumed and the bytes written. AllRecords feeds both
 * the size test and the cut test. ShowValuesClass has helpers of its own, because it needs a
 * record id and exists in an old and a current form. Tests that move titles or labels first call
 * ConvertFrom for the source image.
 */
#include "translate/records/axis_label_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/status.h"
#include "tests/translate/hex.h"
#include "tests/translate/record_samples.h"
#include "tests/translate/record_tables.h"
#include "tests/translate/text_conversions.h"
#include "translate/records/form_records.h"

using namespace PWIO;
using namespace pwtest::samples;

namespace {

using Bytes = std::vector<uint8_t>;

// Empties the title or the label, whichever the record type has. The requires checks drop the
// other statement at compile time, so one template serves both AxisTitlesRecord and
// LabelInfoRecord.
template <class R>
void NoText(R& r) {
  if constexpr (requires { r.title; }) r.title = FieldText{};
  if constexpr (requires { r.label; }) r.label = FieldText{};
}

// Filled records keep their modes in range for the measure.
void TameShowValues(ShowValuesRecord& r) { r.mode = 1; }

SizedRecord SizedShowValues() {
  SizedRecord r = Sized<ShowValuesClass>("ShowValuesClass", 60, 60, 60, 54, &TameShowValues);
  // Replaces the translate call with one that gives the id 45, since ShowValuesClass refuses to
  // translate when used without an id. The length is measured for the source image, because it has
  // to match one of the two forms exactly.
  r.translate = [](PWStream& s, PWStream& d) {
    ShowValuesClass c(45);
    TranslationContext context;
    c.Translate(s, d, ShowValuesClass::MeasureRecordSize(s.GetTranslationParams(), s.GetVPRInfo()),
                &context);
  };
  return r;
}

// The four sizes are for memory, a common file, a PC file and a Mac file, in this order.
// LabelInfoClass differs the most: its head takes 24 bytes, memory adds a label field of 16, and a
// common file adds the zero of an empty label padded to 4, which gives 28. PC and Mac files are
// measured without a label.
std::vector<SizedRecord> AllRecords() {
  return {
      Sized<AxisLengthClass>("AxisLengthClass", 2, 2, 2, 2),
      Sized<DropLinesInfoClass>("DropLinesInfoClass", 2, 2, 2, 2),
      Sized<MultipleChartClass>("MultipleChartClass", 2, 2, 2, 2),
      Sized<RevisionClass>("RevisionClass", 2, 2, 2, 2),
      Sized<BarPlacementClass>("BarPlacementClass", 4, 4, 4, 4),
      Sized<DepthClass>("DepthClass", 8, 8, 8, 8),
      Sized<OldFrameClass>("OldFrameClass", 8, 8, 8, 8),
      Sized<LineOptionsClass>("LineOptionsClass", 4, 4, 4, 4),
      Sized<OverlayInfoClass>("OverlayInfoClass", 8, 8, 8, 8),
      Sized<DirtyClass>("DirtyClass", 64, 64, 64, 64),
      Sized<GeneralInfoClass>("GeneralInfoClass", 56, 56, 56, 44),
      Sized<GeneralClass>("GeneralClass", 72, 72, 72, 58),
      Sized<AxisClass>("AxisClass", 216, 216, 216, 162),
      Sized<AxisBreakClass>("AxisBreakClass", 120, 120, 120, 90),
      Sized<AxisTitlesClass>("AxisTitlesClass", 184, 184, 120, 114, &NoText<AxisTitlesRecord>),
      Sized<LabelInfoClass>("LabelInfoClass", 40, 28, 24, 24, &NoText<LabelInfoRecord>),
      Sized<LegendLabelClass>("LegendLabelClass", 48, 48, 48, 40),
      Sized<LabelListHeadClass>("LabelListHeadClass", 24, 24, 24, 20),
      Sized<AutoMoveInfoClass>("AutoMoveInfoClass", 52, 52, 52, 48),
      SizedShowValues(),
  };
}

class AxisLabelRecords : public pwtest::TextConversions {};

TEST_F(AxisLabelRecords, MeasuredSizesPerImage) {
  pwtest::ExpectSizes(AllRecords());
}

TEST_F(AxisLabelRecords, StoredBytesCutAnywhereFailAsACutRecord) {
  std::vector<SizedRecord> records = AllRecords();
  for (SizedRecord& r : records) {
    if (std::string(r.name) != "LabelInfoClass") continue;
    // A PC file is written without its label, which it holds when read.
    r.sample = [sample = r.sample](const pwtest::Image& image) {
      // This calls the earlier builder, copied into the lambda before r.sample is replaced.
      // Calling r.sample here would make the lambda call itself without end.
      Bytes b = sample(image);
      // A reader expects these eight bytes of label, so without them the sample would be short
      // before any cut was made.
      if (image.info.IsPFile()) b.insert(b.end(), {'Q', '1', 0, 0, 0, 0, 0, 0});
      return b;
    };
  }
  pwtest::ExpectCutsFail(records);
}

// The numbered values 1, 2, 5, 6 and 7 are what the form test looks for after translation; it
// replaces the mode and the options case by case.
ShowValuesClass::RecordType ShowValuesSample() {
  ShowValuesRecord r{};
  r.value1 = 1;
  r.value2 = 2;
  r.option1 = 3;
  r.option2 = 4;
  r.option3 = 2;
  r.value3 = 5;
  r.value4 = 6;
  r.value5 = 7;
  r.mode = 2;
  r.option5 = 3;
  return r;
}

// Sets the id after construction, where SizedShowValues passes it to the constructor. The id is
// captured by value because the returned call outlives this function.
pwtest::TranslateCall ShowValuesAt(int16_t id) {
  return [id](PWStream& s, PWStream& d) {
    ShowValuesClass c;
    c.SetRecordId(id);
    TranslationContext context;
    c.Translate(s, d, ShowValuesClass::MeasureRecordSize(s.GetTranslationParams(), s.GetVPRInfo()),
                &context);
  };
}

// The same four numbers, 5 to 8, with the high byte first for Mac files and the low byte first for
// the PC layout.
const Bytes kMacPoints = HexBytes("00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 08");
const Bytes kPCPoints = HexBytes("05 00 00 00 06 00 00 00 07 00 00 00 08 00 00 00");

TEST_F(AxisLabelRecords, EachStreamTakesItsLayout) {
  Bytes macDirty, pcDirty;
  // Sixteen 4-byte values fill the 64 bytes of DirtyClass. Since they all differ, a value that is
  // swapped or out of place shows.
  for (uint8_t i = 1; i <= 16; ++i) {
    macDirty.insert(macDirty.end(), {0, 0, 0, i});
    pcDirty.insert(pcDirty.end(), {i, 0, 0, 0});
  }
  const Bytes macRect = HexBytes("00 00 00 0A 00 00 00 0B 00 00 00 0C 00 00 00 0D");
  const Bytes pcRect = HexBytes("0A 00 00 00 0B 00 00 00 0C 00 00 00 0D 00 00 00");
  // The byte strings stand for the Mac file, the common file and memory, the last given where
  // reals or text have their own form there. In GeneralClass the PC layout puts the nested info at
  // 8. Its reals of 10 bytes start at 0 and 16 within it, the two numbers at 28 and 32 and the
  // rectangle at 36, so it ends at 52 and closes at 56. The next value therefore stands at 64 and
  // the record ends at 72.
  const Trip trips[] = {
      {"DirtyClass", ByClass<DirtyClass>(), macDirty, pcDirty, {}},
      {"OverlayInfoClass", ByClass<OverlayInfoClass>(), HexBytes("80 00 00 01 00 02 FF FD"),
       HexBytes("01 00 00 80 02 00 FD FF"), {}},
      // Each real aligns to 8 in the PC layout; the nested info closes at 8 too.
      {"GeneralClass", ByClass<GeneralClass>(),
       Concat({HexBytes("00 01 00 00 00 02"), kOneMac, kOneMac, HexBytes("00 00 00 03 00 00 00 04"),
               macRect, HexBytes("00 00 00 05 00 00 00 06")}),
       Concat({HexBytes("01 00 FB FB 02 00 00 00"), kOneCommon, HexBytes("FB FB FB FB FB FB"),
               kOneCommon, HexBytes("FB FB 03 00 00 00 04 00 00 00"), pcRect,
               HexBytes("BB BB BB BB 05 00 00 00 06 00 00 00")}),
       Concat({HexBytes("01 00 FB FB 02 00 00 00"), kOneMemory, HexBytes("FB FB FB FB FB FB"),
               kOneMemory, HexBytes("FB FB 03 00 00 00 04 00 00 00"), pcRect,
               HexBytes("BB BB BB BB 05 00 00 00 06 00 00 00")})},
      // value5 exists in the PC layout only: a Mac source gives 0.
      {"LabelListHeadClass", ByClass<LabelListHeadClass>(),
       HexBytes("00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 05 00 06"),
       HexBytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 06 00 00 00 00 00"), {}},
      {"AxisTitlesClass", ByClass<AxisTitlesClass>(),
       Concat({kMacStyle, HexBytes("00 01 00 02 00 03 00 04"), Text("Sales"), Zeros(59), kMacPoints}),
       Concat({kPCStyle, HexBytes("01 00 02 00 03 00 04 00"), Text("Sales"), Zeros(123), kPCPoints}),
       Concat({kPCStyle, HexBytes("01 00 02 00 03 00 04 00"), Units(u"Sales"), Zeros(118),
               kPCPoints})},
      // The Mac layout has no option4 (0 in the PC layout) and value1 after the style.
      {"ShowValuesClass", ShowValuesAt(45),
       Concat({kMacStyle, HexBytes("00 01 00 00 00 02 03 04 02 FB 00 00 00 05 00 00 00 06 "
                                   "00 00 00 07 00 00 00 02 00 03")}),
       Concat({kPCStyle, HexBytes("03 04 02 00 02 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00 "
                                  "02 00 00 00 01 00 03 00")}),
       {}},
  };
  // The title Sales fills a fixed field in each image: 5 bytes and 59 zeros in the Mac file, 5 and
  // 123 in the common file, and 10 and 118 in memory, where a character takes two bytes.
  for (const Trip& t : trips) pwtest::ExpectTrip(t);
}

TEST_F(AxisLabelRecords, ShowValuesTellsItsFormsApartByLengthAndRepairs) {
  struct Case {
    const char* name;
    bool old;       // the old form, from a Mac file; else the current form from a common file
    int16_t id;
    int32_t mode;
    int8_t options[4];  // option1, 2, 3, 5
    int32_t outMode;
    int8_t outOptions[4];
    int32_t outValue4, outValue5;
  };
  // Mode 2 becomes 3 in the old form but stays 2 in the current one, so the form must be known
  // before the mode is judged. A mode out of range becomes 1 and also clears value4 and value5, as
  // old 6 and current -1 and 4 show. Old mode 0 becomes 1 as well, but it is a valid mode and
  // keeps 6 and 7.
  const Case cases[] = {
      {"old mode 2", true, 45, 2, {3, 4, 2, 0}, 3, {3, 4, 2, 2}, 6, 7},
      {"old mode 0", true, 45, 0, {3, 4, 2, 0}, 1, {3, 4, 2, 2}, 6, 7},
      {"old mode 6 is repaired", true, 45, 6, {3, 4, 2, 0}, 1, {3, 4, 2, 2}, 0, 0},
      {"old option3 becomes option5 sign-extended", true, 45, 1, {3, 4, -2, 0}, 1, {3, 4, -2, -2},
       6, 7},
      {"current mode 3 kept", false, 45, 3, {0, 12, 0, 9}, 3, {0, 12, 0, 9}, 6, 7},
      {"current mode -1 repaired", false, 45, -1, {0, 12, 0, 9}, 1, {0, 12, 0, 9}, 0, 0},
      {"current mode 4 repaired", false, 45, 4, {0, 12, 0, 9}, 1, {0, 12, 0, 9}, 0, 0},
      {"id 77 out of range", false, 77, 2, {0, 12, 0, 9}, 2, {3, 3, 1, 1}, 6, 7},
      {"id 77 in range", false, 77, 2, {2, 11, 4, 4}, 2, {2, 11, 4, 4}, 6, 7},
      {"id 77 lower bounds", false, 77, 2, {3, 1, 1, 1}, 2, {3, 1, 1, 1}, 6, 7},
      {"id 77 old form", true, 77, 2, {0, 0, 5, 0}, 3, {3, 3, 1, 1}, 6, 7},
      {"id 75 unchanged", false, 75, 2, {0, 12, 0, 9}, 2, {0, 12, 0, 9}, 6, 7},
  };
  // The options are checked for id 77 but not for 45 or 75, which keep 0, 12, 0 and 9. With id 77
  // these become 3, 3, 1 and 1, while 2 and 3 pass for option1, 1 and 11 for option2, and 1 and 4
  // for option3 and option5. In the old form option5 is first filled from option3, so an option3
  // of 5 puts both out of range.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowValuesRecord in = ShowValuesSample();
    in.mode = c.mode;
    in.option1 = c.options[0];
    in.option2 = c.options[1];
    in.option3 = c.options[2];
    in.option5 = c.options[3];
    // Set in every case, although the old layout does not store it. A 9 in the output of an old
    // record would mean that the field was not filled with 0.
    in.option4 = 9;
    const pwtest::Image& from = c.old ? pwtest::kMacFile : pwtest::kCommonFile;
    // The record is written through the layout alone and not through Translate, so modes and
    // options out of range reach the reader unrepaired.
    pwtest::VectorStream stored(from.Params(1), from.info);
    (c.old ? ShowValuesClass::OldLayout() : ShowValuesClass::Layout()).Write(stored, &in);
    const Bytes bytes = stored.Content();
    const auto m = pwtest::Translate(bytes, from, pwtest::kCommonFile, [&](PWStream& s, PWStream& d) {
      // Only the byte count passed as the length tells the forms apart: 52 from a Mac file means
      // the old form, and 60 from a common file the current one.
      ShowValuesClass sv(c.id);
      sv.Translate(s, d, int32_t(bytes.size()), nullptr);
    });
    ASSERT_EQ(m.code, 0);
    EXPECT_EQ(m.consumed, int32_t(bytes.size()));
    // The destination gets the current form whichever form was read, so a Mac record of 52 bytes
    // also grows to 60.
    ASSERT_EQ(m.bytes.size(), 60u);
    pwtest::VectorStream back(pwtest::kCommonFile.Params(0), pwtest::kCommonFile.info, m.bytes);
    ShowValuesRecord out{};
    ShowValuesClass::Read(back, out);
    EXPECT_EQ(out.mode, c.outMode);
    EXPECT_EQ(out.option1, c.outOptions[0]);
    EXPECT_EQ(out.option2, c.outOptions[1]);
    EXPECT_EQ(out.option3, c.outOptions[2]);
    EXPECT_EQ(out.option5, c.outOptions[3]);
    EXPECT_EQ(out.option4, c.old ? 0 : 9);  // the old form has none
    EXPECT_EQ(out.value4, c.outValue4);
    EXPECT_EQ(out.value5, c.outValue5);
    EXPECT_EQ(out.value1, 1);
    EXPECT_EQ(out.value2, 2);
    EXPECT_EQ(out.value3, 5);
  }
}

TEST_F(AxisLabelRecords, ShowValuesFormSizesAndRefusals) {
  // Under the PC layout both forms measure 60, so only Mac-layout sources reach the old form.
  for (const pwtest::Image* image : pwtest::kImages) {
    SCOPED_TRACE(image->name);
    const int32_t current = ShowValuesClass::MeasureRecordSize(image->Params(0), image->info);
    const int32_t old = ShowValuesClass::MeasureOldRecordSize(image->Params(0), image->info);
    EXPECT_EQ(current, image->info.IsMFile() ? 54 : 60);
    EXPECT_EQ(old, image->info.IsMFile() ? 52 : 60);
  }
  const Bytes in(64, 0);
  // The Mac lengths 51, 53 and 55 lie around the valid 52 and 54, and the others lie around 60 or
  // are far from it. The source holds 64 bytes, enough for each of them, so the refusal comes from
  // the length and not from a lack of data. It comes before either stream is touched.
  for (int32_t length : {0, 51, 53, 55, 59, 61, 64}) {
    SCOPED_TRACE(length);
    const pwtest::Image& from = length == 53 || length == 55 || length == 51 ? pwtest::kMacFile
                                                                             : pwtest::kCommonFile;
    const auto m = pwtest::Translate(in, from, pwtest::kMemoryImage, [&](PWStream& s, PWStream& d) {
      ShowValuesClass(45).Translate(s, d, length, nullptr);
    });
    EXPECT_EQ(m.code, kStatusIORecordLength);
    EXPECT_EQ(m.consumed, 0);
    EXPECT_TRUE(m.bytes.empty());
  }
  // The generic call passes no id, so the class answers with a status of its own and again reads
  // and writes nothing.
  const auto plain = pwtest::Translate(in, pwtest::kCommonFile, pwtest::kMemoryImage,
                                       ByClass<ShowValuesClass>());
  EXPECT_EQ(plain.code, kStatusIONeverCalled);
  EXPECT_EQ(plain.consumed, 0);
  EXPECT_TRUE(plain.bytes.empty());
}

TEST_F(AxisLabelRecords, LabelInfoLabelPerImage) {
  // Seven numbers of 4, 2, 2, 4, 4, 4 and 4 bytes make 24 with no gaps, so this head and the Mac
  // one differ only in byte order.
  const Bytes pcHead =
      HexBytes("01 00 00 00 02 00 03 00 04 00 00 00 05 00 00 00 06 00 00 00 07 00 00 00");
  const Bytes macHead =
      HexBytes("00 00 00 01 00 02 00 03 00 00 00 04 00 00 00 05 00 00 00 06 00 00 00 07");
  // 日1 in the PC file's code page, 8 bytes of 8-bit text at version 5.
  const Bytes pcFile = Concat({pcHead, HexBytes("93 FA 31 00 00 00 00 00")});
  // The label field in memory is fixed at 16 bytes: two characters take 4, and zeros fill the
  // other 12.
  const Bytes memory = Concat({pcHead, Units(u"\u65E51"), Zeros(12)});
  // The common file holds the label as UTF-8: three bytes for the first character, one for the
  // digit and one for the zero. These 5 are padded to 8, so the record takes 32 bytes, against 40
  // in memory.
  const Bytes common = Concat({pcHead, HexBytes("E6 97 A5 31 00 BB BB BB")});
  const Move cases[] = {
      {"PC file to memory", &pwtest::kPCFile, pcFile, &pwtest::kMemoryImage, memory},
      {"PC file to a common file", &pwtest::kPCFile, pcFile, &pwtest::kCommonFile, common},
      {"memory to a common file", &pwtest::kMemoryImage, memory, &pwtest::kCommonFile, common},
      {"common file to memory", &pwtest::kCommonFile, common, &pwtest::kMemoryImage, memory},
      // A Mac file holds no label; memory gets an empty one.
      {"Mac file to memory", &pwtest::kMacFile, macHead, &pwtest::kMemoryImage,
       Concat({pcHead, Zeros(16)})},
      // A PC file is only ever measured: it has no label either.
      {"memory to a PC file", &pwtest::kMemoryImage, memory, &pwtest::kPCFile, pcHead},
  };
  for (const Move& c : cases) {
    SCOPED_TRACE(c.name);
    // This comes before the translation, because the label bytes of a PC file can only be read in
    // their own code page.
    ConvertFrom(*c.from);
    pwtest::ExpectMoved(c,
                        pwtest::TranslateStored(c.in, *c.from, *c.to, ByClass<LabelInfoClass>()));
  }
}

TEST_F(AxisLabelRecords, AxisTitleFillsItsFixedFieldInEveryImage) {
  const Bytes head = Concat({kPCStyle, HexBytes("01 00 02 00 03 00 04 00")});
  const std::string longest(63, 'x');  // memory holds 63 characters and the terminator
  const std::u16string longestUnits(63, u'x');
  const Bytes memory = Concat({head, Units(longestUnits), Zeros(2), kPCPoints});
  // The head takes 40 bytes, the text 126, its terminator 2 and the points 16.
  ASSERT_EQ(memory.size(), 184u);
  // The title stands at 40 and the offset at 168, as the chart engine reads them.
  EXPECT_EQ(memory[40], 'x');
  EXPECT_EQ(memory[168], 0x05);

  // The points follow the title field, so its size must not depend on the text: they stand at 40 +
  // 128 = 168 in memory and in a common file, and at 40 + 64 = 104 in a version-5 file. A title
  // one byte short would shift them all.
  const Move cases[] = {
      {"memory to a common file: exactly 128 bytes", &pwtest::kMemoryImage, memory,
       &pwtest::kCommonFile, Concat({head, Text(longest), Zeros(65), kPCPoints})},
      {"an empty title still takes 128 bytes", &pwtest::kMemoryImage,
       Concat({head, Zeros(128), kPCPoints}), &pwtest::kCommonFile,
       Concat({head, Zeros(128), kPCPoints})},
      // A common file holds 127 characters; memory keeps the first 63.
      {"a long common-file title is cut to memory's field", &pwtest::kCommonFile,
       Concat({head, Text(std::string(127, 'x')), Zeros(1), kPCPoints}), &pwtest::kMemoryImage,
       memory},
      {"memory to a version-5 file: 63 characters and the terminator", &pwtest::kMemoryImage,
       memory, &pwtest::kPCFile, Concat({head, Text(longest), Zeros(1), kPCPoints})},
  };
  for (const Move& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertFrom(*c.from);
    pwtest::ExpectMoved(c,
                        pwtest::TranslateStored(c.in, *c.from, *c.to, ByClass<AxisTitlesClass>()));
  }
}

TEST_F(AxisLabelRecords, LabelListHeadKeepsWhereItWroteTheTextLength) {
  LabelListHeadRecord head;
  head.textLength = 12;
  for (const pwtest::Image* image : {&pwtest::kCommonFile, &pwtest::kMacFile}) {
    SCOPED_TRACE(image->name);
    pwtest::VectorStream s(image->Params(1), image->info);
    // With this byte the position 17 is 1 + 4 * 4. A position counted from the start of the record
    // would be 16, and one aligned to 4 within the stream would be 20.
    s.WriteUChar(7);  // the head starts after a byte
    LabelListHeadClass::Write(s, head);
    // The structure starts where the stream stands, so the length follows the four values.
    EXPECT_EQ(head.textLengthAt, 17);
    const Bytes bytes = s.Content();
    const int at = head.textLengthAt;
    // The length is a 16-bit number, so its 12 is in the second byte when the high byte comes
    // first, as in a Mac file, and otherwise in the first.
    EXPECT_EQ(image->info.IsMFile() ? bytes[size_t(at) + 1] : bytes[size_t(at)], 12);
  }
}

TEST_F(AxisLabelRecords, LinkLocationListWalksEachEntryWithTheRecord) {
  LinkLocationAdapter adapter;
  EXPECT_STREQ(adapter.GetName(), "LinkLocation");
  // The bytes 0x80 to 0x9F must come out as they went in, so the text of an entry is copied and
  // not converted.
  Bytes text(32);
  for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t(0x80 + i);
  // A dense list of two entries, the second absent.
  const Bytes mac = Concat({HexBytes("00 00 00 3E 02 00 00 02 00 02 00 01 00 00 00 00 "
                                     "00 00 00 18 00 00 00 00 00 05 00 10 00 20"),
                            text});
  // The first number is the size of the whole list. The Mac file has 16 bytes of head, 8 of
  // offsets, 6 of record and 32 of text, which is 62 or 0x3E; the common file pads the end by two
  // bytes to 64 or 0x40. The first offset, 0x18 or 24, points just past the offsets, and the
  // second is 0 because that entry is absent. The last number of the record, 0x20, is the length
  // of the text.
  const Bytes common = Concat({HexBytes("40 00 00 00 02 00 02 00 02 00 01 00 00 00 00 00 "
                                        "18 00 00 00 00 00 00 00 05 00 10 00 20 00"),
                               text, HexBytes("BB BB")});
  const auto m = pwtest::Translate(mac, pwtest::kMacFile, pwtest::kCommonFile,
                                   [](PWStream& s, PWStream& d) {
                                     TranslationContext context;
                                     TranslateLinkLocationList(s, d, &context);
                                   });
  ASSERT_EQ(m.code, 0);
  // The source has to be used up to its last byte, so that whatever follows the list in a stream
  // is read from the right place.
  EXPECT_EQ(m.consumed, int32_t(mac.size()));
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, common), "");
}

}  // namespace
