/*
 * Moves flattened styled texts, their bullets, transition lists and font entries between the
 * memory image and the common, PC and Mac file layouts, and compares status codes and bytes.
 * Inputs are assembled from Head and the section samples, or written through a record class, then
 * run through pwtest::Translate. Fixed offsets in the assertions follow the version-4 form: a
 * 28-byte header, a 108-byte edit record, then ruler, runs, lines and characters. Several tests
 * also cut their input at every length and expect the harness to list no offending length.
 */
#include "translate/records/styled_text_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/status.h"
#include "tests/translate/drawing_samples.h"
#include "tests/translate/record_harness.h"
#include "text/styled/styled_text.h"
#include "translate/records/bullet_records.h"

using namespace PWIO;
using namespace pwtest::drawing;
using pwtest::Image;
using pwtest::kCommonFile;
using pwtest::kMacFile;
using pwtest::kMemoryImage;
using pwtest::kPCFile;
using pwtest::Moved;

namespace {

// A negative n takes the size from the input. The size is a separate argument because the byte
// count alone decides how a text is treated: 167 bytes are copied, 168 are parsed into records.
Moved Text(const std::vector<uint8_t>& in, const Image& from, const Image& to, int32_t n = -1) {
  const int32_t size = n < 0 ? int32_t(in.size()) : n;
  return pwtest::Translate(in, from, to, [size](PWStream& s, PWStream& d) {
    TxPackedRecordClass().Translate(s, d, size, nullptr);
  });
}

// Reads little-endian, which fits memory, common and PC output but not a Mac image, whose bytes
// are swapped.
int32_t LongAt(const std::vector<uint8_t>& b, size_t at) { return pwbytes::GetI32LE(&b[at]); }

// The header and edit record of a flattened text in the memory and common file layout.
std::vector<uint8_t> Head(int version, int32_t ruler, int32_t runs, int32_t lines, int32_t t,
                          uint16_t flags = 8, int16_t runCount = 1) {
  // Version 4 gives 28 + 108 = 136 bytes; version 2 lacks one long in the header and one in the
  // edit record, so 24 + 104 = 128. In version 4 the ruler, run and line sizes sit at 8, 12 and
  // 16, the rotation size at 20, the text length at 24, the port word at 28 and the flags at 32.
  // The tests index these places directly, so a field moved here moves them too.
  Out o;
  o.u8(uint32_t(version)).u8(0).fill(2, 0xFB).i32(4096).i32(ruler).i32(runs).i32(lines);
  if (version > 2) o.i32(0);
  // The text length stands here and again in the edit record; both come from t so that they agree.
  o.i32(t);
  o.i32(0).i16(flags).i16(-1);
  for (int i = 1; i <= 8; ++i) o.i32(i);
  o.i32(9).i32(10).u8(1).u8(0).fill(2, 0xFB).i32(11).i32(12).i32(13).i32(14).i32(15);
  o.i32(t).i32(0).i16(0).fill(2, 0xFB).i32(0).i16(runCount).fill(2, 0xFB).i32(0).i32(0).i32(0);
  if (version > 2) o.i32(0);
  return o.v;
}

// The samples are 24 bytes for a run, 16 for a line and 24 for a ruler. The section sizes given to
// Head must equal these plus whatever trailing bytes a test appends.
const std::vector<uint8_t> kRun = pwtest::HexBytes(
    "00 00 00 00 03 00 0C 00 01 00 01 00 00 00 80 00 01 FE 02 01 11 04 00 00");
const std::vector<uint8_t> kLine =
    pwtest::HexBytes("00 00 00 00 0C 00 00 00 10 00 00 00 00 00 BB BB");
const std::vector<uint8_t> kRuler = pwtest::HexBytes(
    "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00 00 00 BB BB");

TEST(StyledTextRecord, TheEditRecordIsTheStyledTextRecordFieldForField) {
  StyledTextRecord r{};
  // The port, and the handles further down, start nonzero so that a writer that carried them over
  // would fail the zero checks.
  r.port = 0x1111;
  r.flags = 0x0848;
  r.relayoutLine = -1;
  r.boxRect = {1, 2, 3, 4};
  r.textRect = {5, 6, 7, 8};
  r.selStart = 9;
  r.selEnd = 10;
  r.highlightOn = 1;
  r.caretRectValid = 1;
  r.caretTick = 11;
  r.caretRect = {12, 13, 14, 15};
  r.textLength = 16;
  r.text = r.lines = r.runs = r.formats = r.extraData = 0x2222;
  r.lineCount = 17;
  r.runCount = 18;
  r.angle = 90;
  std::vector<uint8_t> in(sizeof r);
  std::memcpy(in.data(), &r, sizeof r);
  for (int version : {4, 2}) {
    const Moved m = pwtest::Translate(in, kMemoryImage, kMemoryImage, [version](PWStream& s,
                                                                               PWStream& d) {
      TxRecord record;
      // The input is the same full struct in both rounds, so it is read as version 4 each time;
      // only the written version varies.
      TxRecordClass::Read(s, record, 4);
      TxRecordClass::Write(d, record, version);
    });
    ASSERT_EQ(m.code, 0);
    ASSERT_EQ(m.bytes.size(), version > 2 ? 108u : 104u);
    // Zeroed first because version 2 yields 104 bytes, and the copy then leaves the following long
    // untouched.
    StyledTextRecord out{};
    std::memcpy(&out, m.bytes.data(), m.bytes.size());
    EXPECT_EQ(out.port, 0u);
    EXPECT_EQ(out.flags, r.flags);
    EXPECT_EQ(out.relayoutLine, -1);
    EXPECT_EQ(out.textRect.right, 8);
    EXPECT_EQ(out.selEnd, 10);
    EXPECT_EQ(out.caretRectValid, 1);
    EXPECT_EQ(out.caretTick, 11);
    EXPECT_EQ(out.caretRect.right, 15);
    EXPECT_EQ(out.textLength, 16);
    EXPECT_EQ(out.lineCount, 17);
    EXPECT_EQ(out.runCount, 18);
    // The OR is 0 only if each of the four handles is 0.
    EXPECT_EQ(out.text | out.lines | out.runs | out.formats, 0u);
    // The word on the record's angle is not carried: the text procedure sets it.
    EXPECT_EQ(out.angle, 0);
  }
}

TEST(StyledTextRecord, FlattenedTexts) {
  // 167 bytes are moved as they stand; 168 are parsed (the port word is not carried).
  std::vector<uint8_t> raw = Head(4, 0, 0, 0, 32);
  // 136 bytes of header and edit record plus 32 characters make exactly 168, the smallest size
  // that is parsed.
  raw.resize(168, 0x41);
  // Marks the low byte of the port word: a plain copy keeps 0x99, a parsed text comes out with 0.
  raw[28] = 0x99;
  Moved m = Text(std::vector<uint8_t>(raw.begin(), raw.end() - 1), kMemoryImage, kCommonFile);
  EXPECT_EQ(m.bytes, std::vector<uint8_t>(raw.begin(), raw.end() - 1));
  m = Text(raw, kMemoryImage, kCommonFile);
  EXPECT_EQ(m.code, 0);
  EXPECT_EQ(m.bytes.size(), 168u);
  EXPECT_EQ(m.bytes[28], 0);

  // A version-2 text reaches memory as version 4 with a rotation size and handle of 0.
  std::vector<uint8_t> old = Head(2, 0, 0, 0, 40);
  ASSERT_EQ(old.size(), 128u);
  // 128 + 40 characters is again 168. The result is 176 because version 4 adds one long to the
  // header and one to the edit record.
  old.resize(168, 'x');
  m = Text(old, kCommonFile, kMemoryImage);
  ASSERT_EQ(m.code, 0);
  ASSERT_EQ(m.bytes.size(), 176u);
  EXPECT_EQ(m.bytes[0], 4);
  EXPECT_EQ(LongAt(m.bytes, 20), 0);
  EXPECT_EQ(LongAt(m.bytes, 24), 40);
  // 28 + 104 = 132 is the last long of the edit record, directly before the characters at 136.
  EXPECT_EQ(LongAt(m.bytes, 28 + 104), 0);
  EXPECT_EQ(m.bytes[136], 'x');
  // Into another file it keeps its version and layout.
  EXPECT_EQ(pwtest::DiffBytes(Text(old, kCommonFile, kCommonFile).bytes, old), "");

  // A ruler's trailing bytes are kept, a run section's dropped; the pad byte after the
  // characters is kept; the sizes follow.
  const std::vector<uint8_t> in =
      pwtest::Concat({Head(4, 28, 32, 16, 3), kRuler, pwtest::HexBytes("77 77 77 77"), kRun,
                      std::vector<uint8_t>(8, 0x66), kLine, pwtest::HexBytes("48 69 20 EE")});
  // The ruler section is 24 + 4 = 28 bytes and the run section 24 + 8 = 32. The eight extra run
  // bytes are not written, so the header has to say 24; a stale 32 would put the line section
  // eight bytes too far on for the next reader.
  m = Text(in, kMemoryImage, kCommonFile);
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(LongAt(m.bytes, 8), 28);
  EXPECT_EQ(LongAt(m.bytes, 12), 24);
  EXPECT_EQ(LongAt(m.bytes, 16), 16);
  EXPECT_EQ(m.bytes, pwtest::Concat({Head(4, 28, 24, 16, 3), kRuler, pwtest::HexBytes("77 77 77 77"),
                                     kRun, kLine, pwtest::HexBytes("48 69 20 EE")}));
  // A run section its records overrun.
  std::vector<uint8_t> overrun = in;
  // Lowers the run section's size from 32 to 20 through its low byte, so the 24-byte run passes
  // the section's end by four.
  overrun[12] = 20;
  EXPECT_EQ(Text(overrun, kMemoryImage, kCommonFile).code, kStatusIOListEndPosition);
  // A PC version-5 source marks its text as in the Windows code page.
  m = Text(in, kPCFile, kMemoryImage);
  ASSERT_EQ(m.code, 0);
  // Head's default flags are 8 and the PC source adds bit 0, giving 9. The flags follow the port
  // word, at 28 + 4.
  EXPECT_EQ(pwbytes::GetU16LE(&m.bytes[32]), 9);
  // Without a size there is nothing to go by.
  EXPECT_EQ(pwtest::CodeOf([] {
              // Params(0) goes with the stream that is read and Params(1) with the one that is
              // written.
              pwtest::VectorStream s(kMemoryImage.Params(0), kMemoryImage.info);
              pwtest::VectorStream d(kCommonFile.Params(1), kCommonFile.info);
              TxPackedRecordClass().Translate(s, d, nullptr);
            }),
            kStatusIONeverCalled);
  // n stays the full length while the input gets shorter, so the size argument promises more than
  // the stream holds. The returned list must be empty.
  EXPECT_EQ(pwtest::CutAtEveryLength(in, kMemoryImage, kCommonFile,
                                     [n = int32_t(in.size())](PWStream& s, PWStream& d) {
                                       TxPackedRecordClass().Translate(s, d, n, nullptr);
                                     }),
            std::vector<size_t>{});
}

TEST(StyledTextRecord, TheTransitionInfoListMovesEachItemAsAFlattenedText) {
  const std::vector<uint8_t> item = pwtest::Concat(
      {Head(4, 24, 24, 16, 3), kRuler, kRun, kLine, pwtest::HexBytes("48 69 20 EE")});
  Out list;
  // The list header is 20 bytes. Its first long is the whole length, 20 + 204 = 224, and its last
  // long, 20, matches the place where the item begins.
  list.i32(int64_t(20 + item.size())).u8(2).u8(0).i16(2).i16(1).i16(1).i32(0).i32(20).add(item);
  const Moved m = pwtest::Translate(list.v, kPCFile, kMemoryImage, [](PWStream& s, PWStream& d) {
    TranslateTransitionInfoList(s, d, nullptr);
  });
  ASSERT_EQ(m.code, 0);
  // The length is unchanged because this item has no surplus run bytes to drop.
  ASSERT_EQ(m.bytes.size(), list.v.size());
  // The item went through the text's translator: a PC version-5 text is marked as such.
  EXPECT_EQ(pwbytes::GetU16LE(&m.bytes[20 + 32]), 9);
}

TEST(BulletRecords, PicturesMoveOnlyWhenABulletShowsOne) {
  // No picture bullet: the picture stays in the ruler's bytes, copied as they stand.
  const std::vector<uint8_t> plain = FlatText(BulletRuler(false), true);
  Moved m = Text(plain, kMemoryImage, kCommonFile);
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(pwtest::DiffBytes(m.bytes, plain), "");
  // A picture bullet: its packed drawing is translated, and the table gets the destination's
  // size and the next picture's offset. A PC version-5 file's records are 20 bytes shorter.
  const std::vector<uint8_t> shown = FlatText(BulletRuler(true), true);
  m = Text(shown, kMemoryImage, kPCFile);
  ASSERT_EQ(m.code, 0);
  // Past the 136 bytes of header and edit record, the ruler takes 24 bytes, the bullet head's
  // start 8 and the five levels 5 * 64; 24 + 8 + 320 = 352 is where the 48-byte picture table
  // begins.
  const size_t table = 136 + 352;
  EXPECT_EQ(LongAt(m.bytes, table + 4), 0);
  EXPECT_EQ(LongAt(m.bytes, table + 8), 160);
  // The first picture has offset 0 and size 160, so the next one starts at 0 + 160.
  EXPECT_EQ(LongAt(m.bytes, table + 24), 160);
  // The pictures lie inside the ruler section, so its size in the header must shrink by the same
  // 20 bytes as the whole text.
  EXPECT_EQ(LongAt(m.bytes, 8), LongAt(shown, 8) - 20);
  EXPECT_EQ(m.bytes.size(), shown.size() - 20);
  EXPECT_EQ(pwtest::CutAtEveryLength(shown, kMemoryImage, kCommonFile,
                                     [n = int32_t(shown.size())](PWStream& s, PWStream& d) {
                                       TxPackedRecordClass().Translate(s, d, n, nullptr);
                                     }),
            std::vector<size_t>{});
}

TEST(BulletRecords, MacOptionsReachThePCForm) {
  ABulletDataHeadRecord head;
  head.value1 = 7;
  head.value2 = 0x1234;
  // Distinct values, 1 to 7, show which entries survive the move: the first two stay and the third
  // arrives as 0.
  for (int i = 0; i < 7; ++i) head.values[i] = int16_t(i + 1);
  for (int k = 0; k < kBulletLevels; ++k) {
    head.levels[k].value1 = 100 + k;
    head.levels[k].value7 = 77;
    head.levels[k].values8[0] = 5;
    head.levels[k].style.character = int16_t(0x25 + k);
  }
  head.pictures.value3 = 9;
  pwtest::VectorStream mac(kMacFile.Params(1), kMacFile.info);
  // The ruler's five longs and one short come first and the bullet head is nested in the same
  // struct; both structs are closed before Content is taken.
  mac.BeginStruct(4);
  for (int i = 0; i < 5; ++i) mac.WriteLong(i);
  mac.WriteShort(0);
  mac.BeginStruct(4);
  ABulletDataClass::HeadLayout().WriteFields(mac, &head);
  mac.EndStruct();
  mac.EndStruct();

  BulletRuleRecordClass rule;
  const Moved m = pwtest::Translate(mac.Content(), kMacFile, kMemoryImage,
                                    [&rule](PWStream& s, PWStream& d) {
                                      rule.Translate(s, d, nullptr);
                                    });
  ASSERT_EQ(m.code, 0);
  EXPECT_EQ(m.consumed, int32_t(mac.Content().size()));
  EXPECT_EQ(m.bytes.size(), 24u + 8 + 5 * 64 + 48);
  BulletRuleRecordClass back;
  // This second pass matters for its read: it fills back from the bytes the first pass stored, so
  // the checks see the memory form and not what rule kept from the Mac source.
  pwtest::Translate(m.bytes, kMemoryImage, kMemoryImage,
                    [&back](PWStream& s, PWStream& d) { back.Translate(s, d, nullptr); });
  const ABulletDataHeadRecord& pc = back.GetBulletHead();
  EXPECT_EQ(pc.values[0], 1);
  EXPECT_EQ(pc.values[1], 2);
  EXPECT_EQ(pc.values[2], 0);
  EXPECT_EQ(pc.value2, 0x1234);
  EXPECT_EQ(pc.levels[4].value1, 104);
  EXPECT_EQ(pc.levels[4].style.character, 0x29);
  // Each level went in with values8[0] = 5 and value7 = 77; neither reaches memory, while value1
  // and the style character do.
  for (const LevelInfoRecord& level : pc.levels) {
    EXPECT_EQ(level.values8[0], 0);
    EXPECT_EQ(level.value7, 0);
  }
  EXPECT_EQ(LevelInfoClass::MeasureRecordSize(kMacFile.Params(0), kMacFile.info), 54);
  EXPECT_EQ(LevelInfoClass::MeasureRecordSize(kCommonFile.Params(0), kCommonFile.info), 64);
}

TEST(StyledTextRecord, FontListEntriesAre68Bytes) {
  for (const Image* image : {&kMemoryImage, &kCommonFile, &kPCFile, &kMacFile})
    EXPECT_EQ(FileFontListClass::MeasureRecordSize(image->Params(0), image->info), 68)
        << image->name;
  std::vector<uint8_t> mac(68);
  for (int i = 0; i < 64; ++i) mac[size_t(i)] = uint8_t('a' + i % 26);
  mac[64] = 0x01;
  mac[65] = 0x02;
  mac[66] = 0x03;
  mac[67] = 0x04;
  const Moved m = pwtest::Translate(mac, kMacFile, kMemoryImage, [](PWStream& s, PWStream& d) {
    FileFontListClass().Translate(s, d, nullptr);
  });
  ASSERT_EQ(m.bytes.size(), 68u);
  // Only 62 name bytes are common to both forms: the Mac name runs to byte 64, where memory keeps
  // value1 at 62.
  EXPECT_EQ(std::vector<uint8_t>(m.bytes.begin(), m.bytes.begin() + 62),
            std::vector<uint8_t>(mac.begin(), mac.begin() + 62));
  EXPECT_EQ(pwbytes::GetU16LE(&m.bytes[62]), 0);      // value1, which Mac files lack
  EXPECT_EQ(pwbytes::GetU16LE(&m.bytes[64]), 0x0102);  // value2, swapped
  const Moved back = pwtest::Translate(m.bytes, kMemoryImage, kMacFile,
                                       [](PWStream& s, PWStream& d) {
                                         FileFontListClass().Translate(s, d, nullptr);
                                       });
  // The letters that stood at 62 and 63 were replaced by a zero value1 on the way into memory, so
  // the way back cannot restore them.
  EXPECT_EQ(back.bytes[62], 0);
  EXPECT_EQ(back.bytes[63], 0);
  EXPECT_EQ(back.bytes[64], 0x01);
}

// Stores a zeroed record in the image's own layout and cuts those bytes on their way to memory. C
// needs a RecordType, a static Write and a Translate without a size.
template <class C>
std::vector<size_t> CutRecord(const Image& image) {
  typename C::RecordType r{};
  pwtest::VectorStream out(image.Params(1), image.info);
  C::Write(out, r);
  return pwtest::CutAtEveryLength(out.Content(), image, kMemoryImage,
                                  [](PWStream& s, PWStream& d) { C().Translate(s, d, nullptr); });
}

TEST(StyledTextRecord, FixedRecordsCutAtEveryLengthFailAsAReadInEveryImage) {
  for (const Image* image : {&kCommonFile, &kMacFile, &kPCFile}) {
    EXPECT_EQ(CutRecord<LevelInfoClass>(*image), std::vector<size_t>{}) << image->name;
    EXPECT_EQ(CutRecord<FileFontListClass>(*image), std::vector<size_t>{}) << image->name;
    EXPECT_EQ(CutRecord<TxRotationInfoClass>(*image), std::vector<size_t>{}) << image->name;
    EXPECT_EQ(CutRecord<FmtRecordClass>(*image), std::vector<size_t>{}) << image->name;
    EXPECT_EQ(CutRecord<CharDataClass>(*image), std::vector<size_t>{}) << image->name;
  }
}

}  // namespace
