/*
 * Tests turning a number cell into text in place and finding the rectangle an element's text
 * occupies, plus a short check of the memory request size. The cell test formats the same value
 * independently with the format word it expects and compares the results. The rectangle test
 * builds flattened text blocks byte by byte, whole or cut short, and hangs them on an element
 * through its data slot.
 */
#include "core/utilities.h"
#include "objects/element_text_rect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory_reserves.h"
#include "data/cell_table.h"
#include "data/value_text.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "core/intl_data_mgr.h"

namespace {

std::u16string Text(const CellRecord& r) { return std::u16string(r.v.text); }

TEST(UtilitiesValues, CompactMemoryNowAsksForTheGrowZoneSize) {
  EXPECT_EQ(kGrowZoneBytes, kMemoryReserveBytes);
  EXPECT_GE(CompactMemoryNow(), kGrowZoneBytes) << "a heap with room has a block that large";
}

TEST(UtilitiesValues, NumberRecToTextReplacesTheNumberInPlace) {
  struct Case {
    const char* name;
    uint8_t flags;
    uint8_t alignment;
    double value;
    uint16_t format;
    int expectFormat;  // the format word the text must be written with; -1 the record is kept
  } cases[] = {
      {"general", kCellNumber, 0, 1.5, 0, 0},
      {"own format", kCellNumber | kCellHasFormat, 0, 1234.5, 0x0202, 0x0202},
      {"format word without its flag", kCellNumber, 0, 2.25, 0x0202, 0},
      {"date without a stored format", kCellNumber | kCellDateTime, 0, 86400.0 * 3, 0,
       kDateTimeDefaultFormat},
      {"alignment kept", kCellNumber | kCellHasAlignment, kCellAlignRight, -7, 0, 0},
      {"empty cell", 0, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellRecord r;
    r.SetNumber(c.value, c.format, false);
    // Flags and alignment are overwritten after SetNumber, so a case can store a format word
    // without the flag that makes it count.
    r.flags = c.flags;
    r.alignment = c.alignment;
    const CellRecord before = r;
    const int32_t length = NumberRecToText(&r);
    if (c.expectFormat < 0) {
      EXPECT_EQ(length, 0);
      EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
      continue;
    }
    char16_t expected[kValueTextChars + 1] = {};
    ASSERT_EQ(FormatValueText(&c.value, expected, c.expectFormat, 0), 0);
    // An empty expected text would let an empty result pass unnoticed.
    ASSERT_NE(expected[0], 0);
    EXPECT_EQ(Text(r), std::u16string(expected));
    EXPECT_EQ(length, int32_t(Text(r).size()));
    // The number, date and format flags go; only the alignment flag is carried over beside the
    // text flag.
    EXPECT_EQ(r.flags, kCellText | (c.flags & kCellHasAlignment));
    EXPECT_EQ(r.alignment, c.alignment);
  }
  CellRecord plain;
  plain.SetNumber(1.5);
  NumberRecToText(&plain);
  // A literal check, since the cases above compare against FormatValueText and would follow it if
  // its output changed.
  EXPECT_EQ(Text(plain), u"1.5");

  // A text record is already text: untouched, its length answered.
  CellRecord text;
  text.SetText(u"abc", 3);
  const CellRecord before = text;
  EXPECT_EQ(NumberRecToText(&text), 3);
  EXPECT_EQ(std::memcmp(&text, &before, sizeof text), 0);
  EXPECT_EQ(NumberRecToText(nullptr), 0);
  DisposeIntlDataMgr();
}

// A flattened text of the given version whose extra block holds a rotated-frame record with the
// frame, behind formats and runs blocks of 4 and 8 bytes; size cuts the handle short when set.
Handle FlatText(uint8_t version, const LRect& frame, int32_t extra = 120, int32_t size = 0) {
  // A header of 136 bytes, then the blocks: with the default extra this makes 136 + 4 + 8 + 120 +
  // 2 = 270.
  const int32_t full = 136 + 4 + 8 + extra + 2;
  Handle h = pwml_NewHandleClear(size ? size : full);
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  p[0] = version;
  // The header stores the block lengths, and a block's position is found by adding up those before
  // it: the extra block starts at 136 + 4 + 8 = 148.
  pwbytes::PutU32LE(p + 8, 4);
  pwbytes::PutU32LE(p + 12, 8);
  pwbytes::PutU32LE(p + 20, uint32_t(extra));
  pwbytes::PutU32LE(p + 24, 2);
  // The frame takes 16 bytes, so it is written only if both the block and the shortened handle
  // have room up to byte 164.
  if (extra >= 16 && (!size || size >= 136 + 12 + 16)) {
    uint8_t* f = p + 136 + 12;
    pwbytes::PutU32LE(f, uint32_t(frame.top));
    pwbytes::PutU32LE(f + 4, uint32_t(frame.left));
    pwbytes::PutU32LE(f + 8, uint32_t(frame.bottom));
    pwbytes::PutU32LE(f + 12, uint32_t(frame.right));
  }
  return h;
}

TEST(UtilitiesValues, GetElementTextRect) {
  const LRect frame{10, -20, 3000, 4000};
  const LRect wide{0, 0, 100, 200};
  enum Data { kNone, kV4, kV2, kNoExtra, kCutShort };
  struct Case {
    const char* name;
    uint32_t flags;
    Data data;
    LRect in;
    // A quarter turn swaps the sides about the centre. {0, 0, 100, 200} has centre (50, 100) and
    // half sides 50 and 100, so top is 50 - 100 = -50 and left 100 - 50 = 50. For {0, 0, 5, 7} the
    // halves are cut to 2 and 3, giving top 2 - 3 = -1 and left 3 - 2 = 1.
    LRect out;
  } cases[] = {
      {"no rotation", 0, kV4, wide, wide},
      {"quarter turn to 90", 0x40000, kNone, wide, {-50, 50, 150, 150}},
      {"quarter turn to 270", 0x80000 | 0x1, kNone, wide, {-50, 50, 150, 150}},
      {"odd sides keep integer halves", 0x40000, kNone, {0, 0, 5, 7}, {-1, 1, 5, 5}},
      {"half turn is no quarter turn", 0xC0000, kNone, wide, wide},
      {"quarter turn wins over a frame", 0x40040, kV4, wide, {-50, 50, 150, 150}},
      {"rotated frame", 0x40, kV4, wide, frame},
      {"frame mode off", 0x42, kV4, wide, wide},
      {"older text has no frame", 0x40, kV2, wide, wide},
      {"no extra block", 0x40, kNoExtra, wide, wide},
      {"extra block past the handle", 0x40, kCutShort, wide, wide},
      {"no text", 0x40, kNone, wide, wide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjectRecord element{};
    element.flags = c.flags;
    Handle data = nullptr;
    switch (c.data) {
      case kNone: break;
      case kV4: data = FlatText(4, frame); break;
      case kV2: data = FlatText(2, frame); break;
      case kNoExtra: data = FlatText(4, frame, 0); break;
      // At 188 bytes the frame itself is present, but the declared block would end at 148 + 120 =
      // 268, so the length check has to refuse it.
      case kCutShort: data = FlatText(4, frame, 120, 136 + 12 + 40); break;
    }
    element.data = data ? pwbytes::ToSlot(data) : 0;
    LRect r = c.in;
    GetElementTextRect(&element, &r);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.bottom, c.out.bottom);
    EXPECT_EQ(r.right, c.out.right);
    // The element only refers to the handle, so the test disposes of it.
    if (data) pwml_DisposeHandle(data);
  }
  LRect r = wide;
  GetElementTextRect(nullptr, &r);
  EXPECT_EQ(r.right, 200);
}

}  // namespace
