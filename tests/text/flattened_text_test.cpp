/*
 * Tests how styled text is flattened into a single byte block and read back, for stored versions 0
 * to 4, version 3 being the packed layout. FlattenStyledText produces the current format, while
 * OldFlattened and Packed lay out the earlier ones byte by byte. The readers turn such bytes into
 * a record handle, whose fields and slot blocks are then compared with expected values. Offsets
 * are written as record base plus field offset, the base being 24 below version 3, 26 in the
 * packed layout and 28 in version 4. The damage tests alter a valid block and expect nil with no
 * handle left allocated.
 */
#include "text/styled/flattened_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "objects/object_attributes.h"
#include "platform/bytes.h"
#include "tests/text/styled_fixture.h"
#include "text/styled/styled_draw.h"

namespace {

using Bytes = std::vector<uint8_t>;
using styledtest::Rec;
using styledtest::RunsOf;
using styledtest::StartsOf;
using styledtest::StyledTest;
using styledtest::TextOf;

// Writes through the raw data pointer and does not grow the vector, so the buffer must already
// reach at + 4 bytes.
void Put32(Bytes& b, size_t at, int32_t v) { pwbytes::PutU32LE(b.data() + at, uint32_t(v)); }
void Put16(Bytes& b, size_t at, int16_t v) { pwbytes::PutU16LE(b.data() + at, uint16_t(v)); }
void Append(Bytes& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }

// Returns a copy of the block, so the handle can be disposed before the bytes are examined.
Bytes HandleBytes(Handle h) {
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  return Bytes(p, p + pwml_GetHandleSize(h));
}

// Slot 0 means no block and reads as empty, which lets absent blocks be compared like present
// ones.
Bytes SlotBytes(uint32_t slot) { return slot ? HandleBytes(SlotHandle(slot)) : Bytes{}; }

// A stored text of a version below 3: the 20-byte header, T at 20, the 96-byte record at 24 and
// the blocks from 120; 16-byte format header (versions 0 and 1) with two tab stops, two runs
// (16 bytes each in version 0), two lines and the text "ab ".
Bytes OldFlattened(uint8_t version) {
  // Run and format sizes change at different versions: runs widen from 16 to 24 bytes at version
  // 1, the format header from 16 to 24 at version 2. Version 1 therefore pairs the new run with
  // the old header.
  const int32_t runBytes = version == 0 ? 16 : 24;
  const int32_t formatBytes = version <= 1 ? 16 + 16 : 24 + 16;
  Bytes b(120, 0);
  b[0] = version;
  // The sizes follow block order: formats, runs, lines, then text. The reader finds each block by
  // adding up the sizes before it, so in version 0 the runs start at 120 + 32 = 152 and the text
  // at 216.
  Put32(b, 8, formatBytes);
  Put32(b, 12, 2 * runBytes);
  Put32(b, 16, 32);
  Put32(b, 20, 3);
  Put16(b, 28, int16_t(kStyledAlignCentre | kStyledEraseOnRedraw));  // flags
  Put32(b, 24 + 72, 3);    // textLength
  Put16(b, 24 + 80, 1);    // lineCount
  Put16(b, 24 + 88, 2);    // runCount
  Bytes formats(size_t(formatBytes), 0);
  Put32(formats, 0, 11);  // firstIndent
  Put32(formats, 8, 33);  // rightIndent
  const size_t tabsAt = version <= 1 ? 16 : 24;
  // The tab count sits in the last four bytes of the header, at 12 in the short form and at 20 in
  // the long one.
  Put16(formats, tabsAt - 4, 2);
  Put32(formats, tabsAt, 700);
  formats[tabsAt + 4] = 1;
  Put32(formats, tabsAt + 8, 900);
  formats[tabsAt + 12] = 2;
  b.insert(b.end(), formats.begin(), formats.end());
  for (int i = 0; i < 2; ++i) {
    Bytes run(size_t(runBytes), 0);
    // The second run starts at 3, the text length, so it closes the run list. runCount includes
    // this closing entry.
    Put32(run, 0, i == 0 ? 0 : 3);
    Put16(run, 4, int16_t(5 + i));  // font
    Put16(run, 6, 12);              // size
    Put16(run, 10, 1);              // colour
    // Byte 16 holds the shadow colour and exists only in the wide run. The value 9 differs from
    // the text colour 1, so a test can tell which one was used.
    if (runBytes == 24) run[16] = 9;
    b.insert(b.end(), run.begin(), run.end());
  }
  // Two 16-byte entries for a lineCount of 1: unlike runCount, lineCount leaves out the closing
  // entry, whose start is again the text length.
  Bytes lines(32, 0);
  Put32(lines, 8, 3840);
  Put32(lines, 16, 3);
  b.insert(b.end(), lines.begin(), lines.end());
  Append(b, {'a', 'b', ' '});
  return b;
}

// A packed text of version 3: the 128-byte header with the record at 26 in 2-byte alignment,
// a 24-byte format block, 20-byte runs, 14-byte lines, no extra block and the text "abcd ".
Bytes Packed(const std::vector<Bytes>& runs) {
  Bytes b(128, 0);
  b[0] = 3;
  b[1] = 0x5A;
  // The five block sizes stand at 6, 10, 14, 18 and 22. The one at 18, for the extra block, stays
  // zero here.
  Put32(b, 6, 24);
  Put32(b, 10, int32_t(20 * runs.size()));
  Put32(b, 14, 28);
  Put32(b, 22, 5);
  Put16(b, 26 + 4, int16_t(kStyledAlignRight));
  Put32(b, 26 + 40, 1);   // selStart
  Put32(b, 26 + 44, 3);   // selEnd
  Put32(b, 26 + 70, 5);   // textLength
  Put16(b, 26 + 78, 1);   // lineCount
  Put16(b, 26 + 84, int16_t(runs.size()));
  Put32(b, 26 + 94, 90);  // angle
  Bytes formats(24, 0);
  Put32(formats, 16, 4096);
  b.insert(b.end(), formats.begin(), formats.end());
  for (const Bytes& run : runs) b.insert(b.end(), run.begin(), run.end());
  // Entries are 14 bytes apart, so the closing entry's start is at 14; after unpacking to 16-byte
  // entries it must be found at 16.
  Bytes lines(28, 0);
  Put32(lines, 8, 3000);
  Put32(lines, 14, 5);
  b.insert(b.end(), lines.begin(), lines.end());
  Append(b, {'a', 'b', 'c', 'd', ' '});
  return b;
}

// Takes the leading bytes exactly as stored, so callers can spell out big-endian values; resize
// keeps them and zero-fills the rest up to 20.
Bytes PackedRun(std::initializer_list<uint8_t> first10) {
  Bytes run(first10);
  run.resize(20, 0);
  run[14] = 0x80;  // charset, dropped from rebuilt runs of the other byte order
  run[16] = 3;     // shadow colour
  return run;
}

// Builds a run in little-endian order, the case the reader must leave unswapped.
Bytes PlainPackedRun(int32_t start, int16_t font, int16_t size) {
  Bytes run(20, 0);
  Put32(run, 0, start);
  Put16(run, 4, font);
  Put16(run, 6, size);
  Put16(run, 10, 1);
  Put16(run, 14, 0x80);
  return run;
}

// Pins the version 4 layout. The 28-byte header and 108-byte record put the blocks at 136, and 136
// + 24 + 48 + 32 + 0 + 1 = 241. Even empty text has one line, a run with its closing entry, and a
// single trailing space.
TEST_F(StyledTest, FlatteningANewRecordGives241BytesOfVersion4) {
  Handle h = Make("");
  Handle flat = FlattenStyledText(h);
  ASSERT_NE(flat, nullptr);
  const Bytes b = HandleBytes(flat);
  // Disposed before the assertions, so a failing ASSERT does not leave the handle behind.
  pwml_DisposeHandle(flat);
  ASSERT_EQ(b.size(), 241u);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(pwbytes::GetI32LE(&b[4]), GetStyledTextHeight(h));
  const int32_t sizes[] = {24, 48, 32, 0, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pwbytes::GetI32LE(&b[8 + 4 * i]), sizes[i]) << i;
  EXPECT_EQ(pwbytes::GetU16LE(&b[32]), kStyledEraseOnRedraw);
  EXPECT_EQ(pwbytes::GetI32LE(&b[28 + 72]), 1);  // textLength
  EXPECT_EQ(pwbytes::GetI16LE(&b[28 + 80]), 1);  // lineCount
  EXPECT_EQ(pwbytes::GetI16LE(&b[28 + 88]), 2);  // runCount
  EXPECT_EQ(b[240], ' ');
}

TEST_F(StyledTest, FlattenThenUnflattenKeepsEverythingWithNewHandles) {
  Handle h = Make("Hello, world", {{0, 10}, {5, 14}});
  Rec(h).flags |= kStyledAlignRight | kStyledAnsiText;
  Rec(h).angle = 90;
  AddTabStop(h, 1, 4000);
  // The extra block must exist for the loop below: with both slots at 0, the check that the slots
  // differ would fail.
  Handle extra = pwml_NewHandle(6);
  std::memcpy(*extra, "extra!", 6);
  Rec(h).extraData = HandleSlot(extra);
  Handle flat = FlattenStyledText(h);
  ASSERT_NE(flat, nullptr);
  // One tab stop adds 8 bytes to the 24-byte format header, the two styles plus the closing run
  // take 3 * 24 = 72, and the text is 12 characters plus the trailing space.
  EXPECT_EQ(pwml_GetHandleSize(flat), 136 + 32 + 72 + 32 + 6 + 13);
  // An invented address; the test only checks that the number passed in ends up in the record's
  // port field.
  auto* port = reinterpret_cast<GrafPtr>(uintptr_t(0x12340));
  Handle back = UnflattenStyledText(port, flat);
  pwml_DisposeHandle(flat);
  ASSERT_NE(back, nullptr);
  made_.push_back(back);
  const StyledTextRecord& a = Rec(h);
  const StyledTextRecord& b = Rec(back);
  EXPECT_EQ(b.port, 0x12340u);
  EXPECT_EQ(b.flags, a.flags);
  EXPECT_EQ(b.angle, 90);
  EXPECT_EQ(b.textLength, a.textLength);
  EXPECT_EQ(b.runCount, 3);
  EXPECT_EQ(b.lineCount, a.lineCount);
  EXPECT_EQ(TextOf(back), "Hello, world ");
  for (auto field : {&StyledTextRecord::text, &StyledTextRecord::lines, &StyledTextRecord::runs,
                     &StyledTextRecord::formats, &StyledTextRecord::extraData}) {
    // Different slots with equal contents show that the new record owns separate blocks and does
    // not share those of the source.
    EXPECT_NE(b.*field, a.*field);
    EXPECT_EQ(SlotBytes(b.*field), SlotBytes(a.*field));
  }
}

TEST_F(StyledTest, VersionZeroRunsAndFormatHeaderAreWidened) {
  const Bytes v0 = OldFlattened(0);
  Handle h = UnflattenStyledTextBytes(nullptr, v0.data(), int32_t(v0.size()));
  ASSERT_NE(h, nullptr);
  made_.push_back(h);
  const auto runs = RunsOf(h);
  ASSERT_EQ(runs.size(), 2u);
  // Two 16-byte runs come back as two 24-byte runs. Fields the old form lacks are filled in: no
  // shadow, locale 0 and shadow colour 1.
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(Rec(h).runs)), 48);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(runs[size_t(i)].font, 5 + i);
    EXPECT_EQ(runs[size_t(i)].size, 12);
    EXPECT_EQ(runs[size_t(i)].shadowColorIndex, 1);
    EXPECT_EQ(runs[size_t(i)].shadowOn, 0);
    EXPECT_EQ(runs[size_t(i)].locale, 0);
  }
  EXPECT_EQ(StartsOf(h), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(Rec(h).flags, kStyledAlignCentre | kStyledEraseOnRedraw);
  // The stored record is 96 bytes against 108 now, so angle and extraData have no stored value and
  // must come out as zero.
  EXPECT_EQ(Rec(h).angle, 0);
  EXPECT_EQ(Rec(h).extraData, 0u);
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(Rec(h).formats)), 40);
}

TEST_F(StyledTest, OldFormatHeadersGrowByEightBytesAndKeepTheirStops) {
  // Size is that of the format block after reading. Versions 0 and 1 grow from 32 to 40 bytes,
  // while version 2 already has 40 and keeps it. Shadow is 1 for version 0, whose runs have no
  // such byte, and the stored 9 otherwise.
  struct Case {
    uint8_t version;
    int32_t size;
    uint8_t shadow;
  } cases[] = {{0, 40, 1}, {1, 40, 9}, {2, 40, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.version));
    const Bytes old = OldFlattened(c.version);
    Handle h = UnflattenStyledTextBytes(nullptr, old.data(), int32_t(old.size()));
    ASSERT_NE(h, nullptr);
    made_.push_back(h);
    Handle formats = SlotHandle(Rec(h).formats);
    ASSERT_EQ(pwml_GetHandleSize(formats), c.size);
    const auto* t = reinterpret_cast<const TextFormatTable*>(*formats);
    EXPECT_EQ(t->header.firstIndent, 11);
    EXPECT_EQ(t->header.rightIndent, 33);
    EXPECT_EQ(t->header.tabCount, 2);
    EXPECT_EQ(t->tabs[0].position, 700);
    EXPECT_EQ(t->tabs[0].kind, 1);
    EXPECT_EQ(t->tabs[1].position, 900);
    EXPECT_EQ(t->tabs[1].kind, 2);
    // Widening inserts these two fields between the indents and the tab count, so their defaults
    // are checked only where the header was short.
    if (c.version <= 1) {
      EXPECT_EQ(t->header.paragraphSpace, 0);
      EXPECT_EQ(t->header.defaultLineHeight, 4096);
    }
    EXPECT_EQ(RunsOf(h)[1].shadowColorIndex, c.shadow);
    EXPECT_EQ(TextOf(h), "ab ");
  }
}

// Byte order is judged per run, and for the font separately. Bytes 00 00 01 2C give start 300 when
// read big-endian, and 00 0C gives size 12. The font is 00 04 in the second run and 04 00 in the
// third, yet both must yield 4, so swapping the whole run blindly would turn the third into 1024.
TEST_F(StyledTest, PackedRunsOfTheOtherByteOrderAreSwappedByTheirValues) {
  const Bytes packed = Packed({
      PlainPackedRun(0, 2, 10),
      PackedRun({0x00, 0x00, 0x01, 0x2C, 0x00, 0x04, 0x00, 0x0C, 0x01, 0x00, 0x00, 0x01}),
      PackedRun({0x00, 0x00, 0x01, 0x2D, 0x04, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x01}),
  });
  Handle h = UnflattenPackedTextBytes(packed.data(), int32_t(packed.size()));
  ASSERT_NE(h, nullptr);
  made_.push_back(h);
  const auto runs = RunsOf(h);
  ASSERT_EQ(runs.size(), 3u);
  struct Expected {
    int32_t start;
    int16_t font, size, colour, charset;
    uint8_t face;
  } expected[] = {{0, 2, 10, 1, 0x80, 0}, {300, 4, 12, 1, 0, 1}, {301, 4, 12, 1, 0, 0}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].start, expected[i].start);
    EXPECT_EQ(runs[i].font, expected[i].font);
    EXPECT_EQ(runs[i].size, expected[i].size);
    EXPECT_EQ(runs[i].colorIndex, expected[i].colour);
    EXPECT_EQ(runs[i].charset, expected[i].charset);
    EXPECT_EQ(runs[i].face, expected[i].face);
    // This value appears nowhere in the packed bytes; the reader supplies it for all three runs.
    EXPECT_EQ(runs[i].locale, 0x0411);
  }
  EXPECT_EQ(runs[1].shadowColorIndex, 3);
  const StyledTextRecord& r = Rec(h);
  EXPECT_EQ(r.flags, kStyledAlignRight);
  EXPECT_EQ(r.selStart, 1);
  EXPECT_EQ(r.selEnd, 3);
  EXPECT_EQ(r.textLength, 5);
  EXPECT_EQ(r.angle, 90);
  EXPECT_EQ(TextOf(h), "abcd ");
  EXPECT_EQ(pwml_GetHandleSize(SlotHandle(r.formats)), 32);
  const Bytes lines = SlotBytes(r.lines);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(pwbytes::GetI32LE(&lines[8]), 3000);
  EXPECT_EQ(pwbytes::GetI32LE(&lines[16]), 5);
}

using Damage = std::function<void(Bytes&)>;

void ExpectNil(const std::vector<std::pair<const char*, Damage>>& cases, const Bytes& good,
               const std::function<Handle(const Bytes&)>& read) {
  // The undamaged bytes must be readable first, otherwise a nil result below would prove nothing
  // about the damage.
  Handle fine = read(good);
  ASSERT_NE(fine, nullptr);
  DisposeStyledText(fine);
  for (const auto& [name, damage] : cases) {
    SCOPED_TRACE(name);
    Bytes b = good;
    damage(b);
    // Counted just before the read, so a reader that gives up halfway must release whatever it had
    // already allocated.
    const int32_t before = pwml_AllocatedHandleCount();
    EXPECT_EQ(read(b), nullptr);
    EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  }
}

TEST_F(StyledTest, DamagedFlattenedTextGivesNil) {
  Handle h = Make("abc");
  Handle flat = FlattenStyledText(h);
  ASSERT_NE(flat, nullptr);
  const Bytes good = HandleBytes(flat);
  pwml_DisposeHandle(flat);
  // The counts are checked against block sizes: a lineCount of 2 needs three 16-byte entries, 48
  // bytes where 32 are stored, and three tabs need 24 + 3 * 8 bytes. Two sizes of 0x7FFFFFFF add
  // up to -2 in 32 bits, so a check on a wrapped total would let them through.
  const std::vector<std::pair<const char*, Damage>> cases = {
      {"empty", [](Bytes& b) { b.clear(); }},
      {"header cut", [](Bytes& b) { b.resize(100); }},
      {"last byte cut", [](Bytes& b) { b.pop_back(); }},
      {"negative formats", [](Bytes& b) { Put32(b, 8, -24); }},
      {"text beyond the handle", [](Bytes& b) { Put32(b, 24, 0x7FFFFFF0); }},
      {"sizes that wrap", [](Bytes& b) { Put32(b, 16, 0x7FFFFFFF), Put32(b, 20, 0x7FFFFFFF); }},
      {"lines beyond the line block", [](Bytes& b) { Put16(b, 28 + 80, 2); }},
      {"runs beyond the run block", [](Bytes& b) { Put16(b, 28 + 88, 3); }},
      {"no run", [](Bytes& b) { Put16(b, 28 + 88, 0); }},
      {"text length beyond the text", [](Bytes& b) { Put32(b, 28 + 72, 5); }},
      {"negative line count", [](Bytes& b) { Put16(b, 28 + 80, -2); }},
      {"tabs beyond the format block", [](Bytes& b) { Put16(b, 136 + 20, 3); }},
      {"old version cut", [](Bytes& b) { b[0] = 1, b.resize(119); }},
  };
  ExpectNil(cases, good, [](const Bytes& b) {
    return UnflattenStyledTextBytes(nullptr, b.data(), int32_t(b.size()));
  });
  EXPECT_EQ(UnflattenStyledText(nullptr, nullptr), nullptr);
}

TEST_F(StyledTest, DamagedPackedTextGivesNil) {
  const Bytes good = Packed({PlainPackedRun(0, 2, 10), PlainPackedRun(5, 2, 10)});
  const std::vector<std::pair<const char*, Damage>> cases = {
      {"header cut", [](Bytes& b) { b.resize(127); }},
      {"last byte cut", [](Bytes& b) { b.pop_back(); }},
      {"negative runs", [](Bytes& b) { Put32(b, 10, -1); }},
      {"lines beyond the line block", [](Bytes& b) { Put16(b, 26 + 78, 2); }},
      {"runs beyond the run block", [](Bytes& b) { Put16(b, 26 + 84, 3); }},
      {"text length beyond the text", [](Bytes& b) { Put32(b, 26 + 70, 6); }},
      {"extra beyond the handle", [](Bytes& b) { Put32(b, 18, 4); }},
  };
  ExpectNil(cases, good,
            [](const Bytes& b) { return UnflattenPackedTextBytes(b.data(), int32_t(b.size())); });
  EXPECT_EQ(UnflattenPackedText(nullptr), nullptr);
}

TEST_F(StyledTest, FirstRunTextStyleReadsTheStoredRunAndAlignment) {
  Handle h = Make("abc", {{0, 18}});
  // The run is edited in place so that each field holds a value which can be recognised in the
  // resulting style.
  auto* run = reinterpret_cast<StyleRun*>(*SlotHandle(Rec(h).runs));
  run->font = 44;
  run->face = kFaceItalic;
  run->colorIndex = 0x107;
  run->charset = 128;
  run->shadowOn = 1;
  run->locale = 0x409;
  struct Case {
    uint16_t flags;
    // Expected style.align: 1 with no alignment bits, 2 for centre, 4 for right and 128 with the
    // whole mask set.
    uint8_t align;
  } cases[] = {{0, 1}, {kStyledAlignCentre, 2}, {kStyledAlignRight, 4}, {kStyledAlignMask, 128}};
  for (const Case& c : cases) {
    // Replaces only the alignment bits, because the same record serves all cases and its other
    // flags must survive.
    Rec(h).flags = uint16_t((Rec(h).flags & ~kStyledAlignMask) | c.flags);
    Handle flat = FlattenStyledText(h);
    TextStyle style;
    // Filled with a nonzero pattern so that a field the function fails to set, such as owner,
    // shows up.
    std::memset(&style, 0x77, sizeof style);
    ASSERT_TRUE(FirstRunTextStyle(flat, &style));
    pwml_DisposeHandle(flat);
    EXPECT_EQ(style.align, c.align);
    EXPECT_EQ(style.font, 44);
    EXPECT_EQ(style.size, 18);
    EXPECT_EQ(style.face, kFaceItalic);
    // Only the low byte of the colour index is carried over: 0x107 becomes 7.
    EXPECT_EQ(style.color, 7);
    EXPECT_EQ(style.textShadowOn, 1);
    EXPECT_EQ(style.locale, 0x409u);
    EXPECT_EQ(style.styleKey, 128);
    EXPECT_EQ(style.owner, 0u);
  }
  const Bytes old = OldFlattened(0);
  TextStyle style;
  ASSERT_TRUE(FirstRunTextStyleBytes(old.data(), int32_t(old.size()), &style));
  EXPECT_EQ(style.align, 2);
  EXPECT_EQ(style.font, 5);
  EXPECT_EQ(style.textShadowColor, 1);
  // 130 bytes cover the 120-byte header and record but end inside the format block, before the
  // first run at 152. The call must fail and also clear the style, so the font 5 from the previous
  // call becomes 0.
  EXPECT_FALSE(FirstRunTextStyleBytes(old.data(), 130, &style));
  EXPECT_EQ(style.font, 0);
}

}  // namespace
